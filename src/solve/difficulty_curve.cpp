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

// What a player saw of one of its first moves: the move alone, then the
// follow-ups it imagined after it.
struct Foreseen {
    float remaining = 0.f; ///< the closest a follow-up ends to the finish (-1: one wins)
    bool goesOn = false;   ///< some follow-up leaves it alive in the level
    float lasted = -1.f;   ///< the latest any of it is still played
};

Foreseen SeeFollowUps(const StateTree::Task& first, const StateTree::Task* followUps, int count) {
    Foreseen f;
    f.lasted = first.status.PlaySeconds();
    for (int k = 0; k < count; ++k) {
        const StateTree::Task& t = followUps[k];
        if (t.failed) continue;
        f.lasted = std::max(f.lasted, t.status.PlaySeconds());
        const float remaining = t.status.won ? -1.f : SearchLevel::Remaining(t.status);
        if (!t.status.won && !SearchLevel::GoesOn(t)) continue;
        if (!f.goesOn || remaining < f.remaining) f.remaining = remaining;
        f.goesOn = true;
    }
    return f;
}

// The first move a player picks of its `tries` (the first of them at
// `first`), each seen with its follow-ups: a win, else the one whose best
// follow-up leaves it alive closest to the finish, else the one played on
// longest; the earliest drawn on a tie.
int Choose(const std::vector<StateTree::Task>& tries, size_t first, const std::vector<Foreseen>& seen) {
    int best = -1, longest = 0;
    float closest = 0.f, lasted = -1.f;
    for (int k = 0; k < DifficultyCurve::kTries; ++k) {
        const StateTree::Task& t = tries[first + size_t(k)];
        if (t.failed) continue;
        if (t.status.won) return k;
        const Foreseen& f = seen[first + size_t(k)];
        if (f.lasted > lasted) {
            lasted = f.lasted;
            longest = k;
        }
        if (!f.goesOn) continue;
        if (best < 0 || f.remaining < closest) {
            best = k;
            closest = f.remaining;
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

        // What each player imagines: its first moves, as it means to play
        // them, each kept as a state to imagine on from.
        std::vector<StateTree::Task> tries;
        std::vector<Segment> meant;
        for (int i : playing) {
            // The same draws on every level: the levels are told apart by
            // the same players' fortunes, not by their luck.
            std::seed_seq seed{i, move};
            std::mt19937 rng(seed);
            for (int k = 0; k < DifficultyCurve::kTries; ++k) {
                meant.push_back(HumanHand::Intend(DrawSegment(rng)));
                StateTree::Task t;
                t.node = players[size_t(i)].node;
                t.newNode = free.back();
                free.pop_back();
                t.segment = meant.back();
                t.lastFrame = t.segment.LastFrameFrom(players[size_t(i)].status.frame);
                tries.push_back(t);
            }
        }
        tree.Run(tries, release, stop);
        if (stop()) return curve;
        for (int slot : release) free.push_back(slot);
        release.clear();

        // Then the follow-ups it imagines after each first move that
        // leaves it in play, each seen on until it could press again.
        std::vector<StateTree::Task> followUps;
        std::vector<size_t> followed(tries.size() + 1, 0); // the first follow-up of each try, and the end
        for (size_t j = 0; j < tries.size(); ++j) {
            StateTree::Task& t = tries[j];
            followed[j] = followUps.size();
            if (t.failed) {
                free.push_back(t.newNode);
                continue;
            }
            release.push_back(t.newNode);
            if (!SearchLevel::GoesOn(t)) continue;
            std::seed_seq seed{playing[j / DifficultyCurve::kTries], move, 2, int(j % DifficultyCurve::kTries)};
            std::mt19937 rng(seed);
            for (int k = 0; k < DifficultyCurve::kFollowUps; ++k) {
                StateTree::Task f;
                f.node = t.newNode;
                f.segment = HumanHand::Foresee(HumanHand::Intend(DrawSegment(rng)));
                f.lastFrame = f.segment.LastFrameFrom(t.status.frame);
                followUps.push_back(f);
            }
        }
        followed[tries.size()] = followUps.size();
        tree.Run(followUps, release, stop);
        if (stop()) return curve;
        for (int slot : release) free.push_back(slot);
        release.clear();
        std::vector<Foreseen> seen;
        for (size_t j = 0; j < tries.size(); ++j)
            seen.push_back(SeeFollowUps(tries[j], followUps.data() + followed[j], int(followed[j + 1] - followed[j])));

        // What each player's hand does with its pick.
        std::vector<StateTree::Task> moves;
        for (size_t j = 0; j < playing.size(); ++j) {
            const Player& p = players[size_t(playing[j])];
            const size_t first = j * DifficultyCurve::kTries;
            for (int k = 0; k < DifficultyCurve::kTries; ++k) {
                const size_t at = first + size_t(k);
                if (tries[at].failed) continue;
                curve.frames += tries[at].status.frame - p.status.frame;
                for (size_t f = followed[at]; f < followed[at + 1]; ++f)
                    if (!followUps[f].failed) curve.frames += followUps[f].status.frame - tries[at].status.frame;
            }
            std::seed_seq seed{playing[j], move, 1};
            std::mt19937 hand(seed);
            StateTree::Task t;
            t.node = p.node;
            t.newNode = free.back();
            free.pop_back();
            t.segment = HumanHand::Play(meant[first + size_t(Choose(tries, first, seen))], hand);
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
