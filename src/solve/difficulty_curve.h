#pragma once
// A level's difficulty curve: how a fixed set of players fare on it. Every
// player starts at the level's start and goes move by move: it draws
// kTries moves (the solver's segments) from a generator seeded by the
// player and the move (the same on every level), tries each one from
// where it stands, and keeps a win or else, of the tries that leave it
// alive in the level, the one that ends closest to the finish along the
// level's open space. A player plays until it wins, has no try left that
// keeps it alive, or has played kEndSeconds. The curve: of kPlayers
// players, how many were alive (or had won) 10 s and 20 s into the level,
// and how many won.
//
// No time limit and no timing: the tries depend only on the players, and
// the choices only on what the tries did on the level, so the curve is the
// same on every run and with any number of jobs.
#include <filesystem>

namespace kb {

struct DifficultyCurve {
    static constexpr int kPlayers = 24;
    static constexpr int kTries = 4;
    static constexpr float kEndSeconds = 30.f;

    bool measured = false; ///< false: the game did not start, or a stop signal came
    int players = 0;
    int alive10 = 0, alive20 = 0, won = 0;
    long long frames = 0; ///< game frames the tries played (the curve's cost)
};

struct CurveOptions {
    std::filesystem::path contentDir;
    int level = 1;
    int jobs = 0; ///< games played at once; 0: every core
};

/// Plays the players on the level.
DifficultyCurve MeasureCurve(const CurveOptions& options);

} // namespace kb
