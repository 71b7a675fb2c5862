#include "solve/difficulty_curve.h"

#include "engine/app/stop_signal.h"
#include "solve/human_hand.h"
#include "solve/search_level.h"

#include <algorithm>
#include <random>

namespace kb {
namespace {

struct Player {
    int node = 0;       ///< the state it stands in
    LevelStatus status; ///< of that state
    bool playing = true;
    PlayerGame game;
};

// The try a player picks of its `tries` (the first of them at `first`): a
// win, else the playable one closest to the finish, else the one that
// lasted longest; the earliest drawn on a tie.
int Choose(const std::vector<StateTree::Task>& tries, size_t first) {
    int best = -1, longest = 0;
    float closest = 0.f, lasted = -1.f;
    for (int k = 0; k < DifficultyCurve::kTries; ++k) {
        const StateTree::Task& t = tries[first + size_t(k)];
        if (t.failed) continue;
        if (t.status.won) return k;
        if (t.status.PlaySeconds() > lasted) {
            lasted = t.status.PlaySeconds();
            longest = k;
        }
        if (!SearchLevel::GoesOn(t)) continue;
        const float remaining = SearchLevel::Remaining(t.status);
        if (best < 0 || remaining < closest) {
            best = k;
            closest = remaining;
        }
    }
    return best >= 0 ? best : longest;
}

PlayerEnd EndOf(const StateTree::Task& t) {
    const LevelStatus& s = t.status;
    if (t.failed) return PlayerEnd::Other;
    if (s.won) return PlayerEnd::Won;
    if (s.dead) {
        switch (s.cause) {
        case DeathCause::Enemy: return PlayerEnd::Enemy;
        case DeathCause::Surface: return PlayerEnd::Surface;
        case DeathCause::Fall: return PlayerEnd::Fall;
        default: return PlayerEnd::Other;
        }
    }
    return SearchLevel::FallenOut(s) ? PlayerEnd::Fall : PlayerEnd::Other;
}

} // namespace

int DifficultyCurve::Count(PlayerEnd end) const {
    return int(std::count_if(games.begin(), games.end(), [end](const PlayerGame& g) { return g.end == end; }));
}

float DifficultyCurve::MedianWinSeconds() const {
    std::vector<float> won;
    for (const PlayerGame& g : games)
        if (g.end == PlayerEnd::Won) won.push_back(g.seconds);
    if (won.empty()) return -1.f;
    std::sort(won.begin(), won.end());
    const size_t n = won.size();
    return n % 2 ? won[n / 2] : (won[n / 2 - 1] + won[n / 2]) / 2.f;
}

DifficultyCurve MeasureCurve(const CurveOptions& o) {
    DifficultyCurve curve;
    SearchLevel game(o.contentDir, o.level);
    StateTree tree(o.jobs);
    if (!game.StartTree(tree)) return curve;
    const std::function<bool()> stop = [] { return StopSignal::Caught() != 0; };
    std::vector<int> free;
    for (int slot = StateTree::kMaxNodes - 1; slot >= 1; --slot) free.push_back(slot);

    std::vector<Player> players(size_t(std::max(0, o.players)));
    for (Player& p : players) p.status.frame = LevelRun::kReadyFrame;
    std::vector<int> release; // states of players that have ended, released with the next run
    for (int move = 0;; ++move) {
        std::vector<int> playing;
        for (int i = 0; i < int(players.size()); ++i)
            if (players[size_t(i)].playing) playing.push_back(i);
        if (playing.empty()) break;

        // What each player imagines: its tries, as it means to play them.
        std::vector<StateTree::Task> tries;
        for (int i : playing) {
            // The same draws on every level: the levels are told apart by
            // the same players' fortunes, not by their luck.
            std::seed_seq seed{i, move};
            std::mt19937 rng(seed);
            for (int k = 0; k < DifficultyCurve::kTries; ++k) {
                StateTree::Task t;
                t.node = players[size_t(i)].node;
                t.segment = HumanHand::Intend(DrawSegment(rng));
                t.lastFrame = t.segment.LastFrameFrom(players[size_t(i)].status.frame);
                tries.push_back(t);
            }
        }
        tree.Run(tries, release, stop);
        if (stop()) return curve;
        for (int slot : release) free.push_back(slot);
        release.clear();

        // What each player's hand does with its pick.
        std::vector<StateTree::Task> moves;
        for (size_t j = 0; j < playing.size(); ++j) {
            const Player& p = players[size_t(playing[j])];
            const size_t first = j * DifficultyCurve::kTries;
            for (int k = 0; k < DifficultyCurve::kTries; ++k)
                if (!tries[first + size_t(k)].failed) curve.frames += tries[first + size_t(k)].status.frame - p.status.frame;
            std::seed_seq seed{playing[j], move, 1};
            std::mt19937 hand(seed);
            StateTree::Task t;
            t.node = p.node;
            t.newNode = free.back();
            free.pop_back();
            t.segment = HumanHand::Play(tries[first + size_t(Choose(tries, first))].segment, hand);
            t.lastFrame = t.segment.LastFrameFrom(p.status.frame);
            moves.push_back(t);
            if (p.node != 0) release.push_back(p.node);
        }
        tree.Run(moves, release, stop);
        if (stop()) return curve;
        for (int slot : release) free.push_back(slot);
        release.clear();

        for (size_t j = 0; j < playing.size(); ++j) {
            Player& p = players[size_t(playing[j])];
            const StateTree::Task& t = moves[j];
            if (t.failed) {
                free.push_back(t.newNode);
            } else {
                curve.frames += t.status.frame - p.status.frame;
                std::vector<TimedPointerEvent> events = SegmentEvents(t.segment, p.status.frame + 1);
                if (t.entry >= 0) events = LevelRun::AfterEntry(events, t.entry);
                p.game.events.insert(p.game.events.end(), events.begin(), events.end());
            }
            if (t.failed || !SearchLevel::GoesOn(t)) {
                if (!t.failed) release.push_back(t.newNode);
                p.game.end = EndOf(t);
                p.game.seconds = t.failed ? p.status.PlaySeconds() : t.status.PlaySeconds();
                p.playing = false;
                continue;
            }
            p.node = t.newNode;
            p.status = t.status;
            p.game.seconds = p.status.PlaySeconds();
            if (p.game.seconds >= o.endSeconds) {
                p.game.end = PlayerEnd::OutOfTime;
                p.playing = false;
                release.push_back(p.node);
            }
        }
    }
    tree.Shutdown();

    curve.measured = true;
    for (Player& p : players) curve.games.push_back(std::move(p.game));
    return curve;
}

} // namespace kb
