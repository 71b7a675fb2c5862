#include "solve/difficulty_curve.h"

#include "engine/app/stop_signal.h"
#include "solve/search_level.h"

#include <algorithm>
#include <random>
#include <vector>

namespace kb {
namespace {

struct Player {
    int node = 0;           ///< the state it stands in
    LevelStatus status;     ///< of that state
    bool playing = true;
    bool won = false;
    float lasted = 0.f;     ///< seconds of play it stayed alive in the level
};

// The try a player keeps of its `tries` (the first of them at `first`): a
// win, else the playable one closest to the finish, the earliest drawn on
// a tie; -1 when none keeps it playing.
int Choose(const std::vector<StateTree::Task>& tries, size_t first) {
    int best = -1;
    float closest = 0.f;
    for (int k = 0; k < DifficultyCurve::kTries; ++k) {
        const StateTree::Task& t = tries[first + size_t(k)];
        if (!t.failed && t.status.won) return k;
        if (!SearchLevel::GoesOn(t)) continue;
        const float remaining = SearchLevel::Remaining(t.status);
        if (best < 0 || remaining < closest) {
            best = k;
            closest = remaining;
        }
    }
    return best;
}

} // namespace

DifficultyCurve MeasureCurve(const CurveOptions& o) {
    DifficultyCurve curve;
    SearchLevel game(o.contentDir, o.level);
    StateTree tree(o.jobs);
    if (!game.StartTree(tree)) return curve;
    const std::function<bool()> stop = [] { return StopSignal::Caught() != 0; };
    std::vector<int> free;
    for (int slot = StateTree::kMaxNodes - 1; slot >= 1; --slot) free.push_back(slot);

    std::vector<Player> players(DifficultyCurve::kPlayers);
    for (Player& p : players) p.status.frame = LevelRun::kStartFrame + 1;
    // Every try's game is kept as a state until the players have chosen;
    // the states left behind end with the next moves.
    std::vector<int> release;
    for (int move = 0;; ++move) {
        std::vector<int> playing;
        for (int i = 0; i < int(players.size()); ++i)
            if (players[size_t(i)].playing) playing.push_back(i);
        if (playing.empty()) break;

        std::vector<StateTree::Task> tries;
        for (int i : playing) {
            // The same draws on every level: the levels are told apart by
            // the same players' fortunes, not by their luck.
            std::seed_seq seed{i, move};
            std::mt19937 rng(seed);
            for (int k = 0; k < DifficultyCurve::kTries; ++k) {
                StateTree::Task t;
                t.node = players[size_t(i)].node;
                t.newNode = free.back();
                free.pop_back();
                t.segment = DrawSegment(rng);
                t.lastFrame = t.segment.LastFrameFrom(players[size_t(i)].status.frame);
                tries.push_back(t);
            }
        }
        tree.Run(tries, release, stop);
        if (stop()) return curve;
        for (int slot : release) free.push_back(slot);
        release.clear();

        for (size_t j = 0; j < playing.size(); ++j) {
            Player& p = players[size_t(playing[j])];
            const size_t first = j * DifficultyCurve::kTries;
            if (p.node != 0) release.push_back(p.node);
            const int chosen = Choose(tries, first);
            for (int k = 0; k < DifficultyCurve::kTries; ++k) {
                const StateTree::Task& t = tries[first + size_t(k)];
                if (t.failed) {
                    free.push_back(t.newNode);
                    continue;
                }
                curve.frames += t.status.frame - p.status.frame;
                if (k != chosen || !SearchLevel::GoesOn(t)) release.push_back(t.newNode);
            }
            if (chosen < 0) {
                // Lost: it lasted as long as its longest try stayed in the
                // level (to its death, or to the end of a try that fell out).
                for (int k = 0; k < DifficultyCurve::kTries; ++k) {
                    const StateTree::Task& t = tries[first + size_t(k)];
                    if (!t.failed) p.lasted = std::max(p.lasted, t.status.PlaySeconds());
                }
                p.playing = false;
                continue;
            }
            const StateTree::Task& t = tries[first + size_t(chosen)];
            if (t.status.won) {
                p.won = true;
                p.playing = false;
                continue;
            }
            p.node = t.newNode;
            p.status = t.status;
            p.lasted = p.status.PlaySeconds();
            p.playing = p.lasted < DifficultyCurve::kEndSeconds;
        }
    }
    tree.Shutdown();

    curve.measured = true;
    curve.players = int(players.size());
    for (const Player& p : players) {
        curve.alive10 += p.won || p.lasted >= 10.f;
        curve.alive20 += p.won || p.lasted >= 20.f;
        curve.won += p.won;
    }
    return curve;
}

} // namespace kb
