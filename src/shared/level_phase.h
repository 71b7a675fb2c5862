#pragma once
// The two flags of the level in play that the game's actors read: whether
// it is in its action phase (from the start button to its outcome) and
// whether it is over for them (from the finish entry or the outcome on).
// The live GameManager keeps them; without one the level is in neither.
// A header of its own that includes no game code, so the character, the
// enemies, the props and the interface read the level's state without the
// manager (which builds them) and everything it includes.
namespace kb {

class LevelPhase {
public:
    /// The level is in its action phase (GameManager::IsInAP).
    static bool InAction();
    /// The level is over for the game's actors (GameManager::IsFinished).
    static bool Finished();
};

} // namespace kb
