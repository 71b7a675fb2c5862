#pragma once
// A level's difficulty curve, measured with a model of a person. Every
// player starts at the level's start and goes move by move, as a person
// with a glance of two moves ahead: it looks where it stands, draws kTries
// of the solver's moves from a generator seeded by the player and the move
// (the same on every level), imagines each as it means to play it
// (HumanHand::Intend: after its reaction), and after each kFollowUps more,
// each seen on until it could press again (HumanHand::Foresee). It picks a
// win, or else the first move whose best follow-up leaves it alive in the
// level closest to the finish along the level's open space, or else the one
// it could play on longest. A move judged only where the finger comes up
// would miss the pit that the flight after it falls into; one judged with
// what it could do next is judged as a person judges it.
// Then its hand plays the pick as a hand does (HumanHand::Play: the press,
// the release and the aim off by seeded draws), and what that does is what
// happens. A player plays until it wins, dies, leaves the level or has
// played `endSeconds`.
//
// No time limit and no timing: the moves and the hand's draws depend only
// on the players, and the choices only on what the tries did on the level,
// so the curve is the same on every run and with any number of jobs.
#include "solve/level_run.h"

#include <filesystem>
#include <vector>

namespace kb {

/// How one player's game ended.
enum class PlayerEnd : int8_t { Won, Enemy, Surface, Fall, OutOfTime, Other };

struct PlayerGame {
    PlayerEnd end = PlayerEnd::Other;
    float seconds = 0.f; ///< of play, from the level's start to its end (the win, the death, the last frame)
    std::vector<TimedPointerEvent> events; ///< what its hand played, from the start tap on
};

struct DifficultyCurve {
    static constexpr int kPlayers = 48;
    static constexpr int kTries = 4;
    static constexpr int kFollowUps = 3;
    static constexpr float kEndSeconds = 90.f;

    bool measured = false; ///< false: the game did not start, or a stop signal came
    std::vector<PlayerGame> games; ///< one a player, in the players' order
    long long frames = 0; ///< game frames the tries and the moves played (the curve's cost)

    int Count(PlayerEnd end) const;
    /// Seconds of play of the middle winner (the mean of the two middle ones); negative when none won.
    float MedianWinSeconds() const;
};

struct CurveOptions {
    std::filesystem::path contentDir;
    int level = 1;
    int jobs = 0; ///< games played at once; 0: every core
    int players = DifficultyCurve::kPlayers;
    float endSeconds = DifficultyCurve::kEndSeconds;
};

/// Plays the players on the level.
DifficultyCurve MeasureCurve(const CurveOptions& options);

} // namespace kb
