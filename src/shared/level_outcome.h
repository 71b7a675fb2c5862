#pragma once
// What the level's actors tell the level's rules: the player has entered
// the finish, or the level is won or lost. The live GameManager takes it
// (flow/game_manager.cpp); without one nothing happens. A header of its
// own, like LevelPhase, so the props and the character report to the
// manager that builds them without including it.
namespace kb {

class LevelOutcome {
public:
    /// The player entered the finish: the level is over for the actors
    /// (sets GameManager::_isFinished).
    static void FinishEntered();
    /// The level ends, won or lost (GameManager::OnLevelFinished).
    static void Report(bool won);
};

} // namespace kb
