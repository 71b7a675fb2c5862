#pragma once
// Game states kept as paused processes, so a search can go on from any of
// them exactly and cheaply. A state ("node") is a process stopped between
// two frames; a fork of it is a copy of everything at that moment, Bullet's
// world included, which no save of the engine's state could match. From a
// node, a task forks a child that plays one segment and reports what the
// level looks like after it; a task may keep its child as a new node.
//
// The processes share one block of memory with the caller: the tasks,
// their reports, and semaphores that hand out the jobs' cores (a child
// plays only while it holds one) and count finished tasks. Nodes end when
// released, and on their own once the caller's process is gone.
#include "solve/level_run.h"

#include <functional>
#include <sys/types.h>
#include <vector>

namespace kb {

class StateTree {
public:
    static constexpr int kMaxNodes = 512;
    static constexpr int kMaxTasks = 8192;

    struct Task {
        int node = 0;         ///< the node it plays from
        int newNode = -1;     ///< the node its child becomes; -1: it reports and ends
        Segment segment;
        int64_t lastFrame = 0; ///< play up to this frame (the entry into the finish may extend it)
        // Filled in by the child:
        bool failed = false;   ///< the child could not be made, or died, or was skipped
        bool skipped = false;  ///< not started: the run was stopped first
        int64_t entry = -1;    ///< frame of the entry into the finish, or -1
        LevelStatus status;
    };

    /// Plays a task's segment in a child, on the node's game, and fills in its report.
    using Player = std::function<void(Task& task)>;

    /// At most `jobs` children play at once; 0 or less: one a core.
    explicit StateTree(int jobs);
    int Jobs() const { return jobs_; }
    ~StateTree();
    StateTree(const StateTree&) = delete;
    StateTree& operator=(const StateTree&) = delete;

    /// Forks node 0, which runs `start` (making the root state: the level
    /// started) and waits. False when the fork or the start failed.
    bool StartRoot(const std::function<bool()>& start, Player player);

    /// Runs every task and waits for all their reports; nodes in `release`
    /// end once they have forked their tasks. A new node must be free (never
    /// used, or released before this call). Once `stop` says so, tasks not
    /// yet started are skipped and reported failed.
    void Run(std::vector<Task>& tasks, const std::vector<int>& release, const std::function<bool()>& stop = {});

    /// Ends every node.
    void Shutdown();

private:
    struct Shared;
    [[noreturn]] void NodeLoop(int node);
    void Reap();

    int jobs_;
    Shared* shared_ = nullptr;
    Player player_;
    std::vector<bool> live_;  ///< the caller's view: nodes that exist
};

} // namespace kb
