// The solver's state tree on a stand-in game: a number in each process's
// memory that a task's segment adds its hold to. States kept as processes
// go on from exactly where they were, at most `jobs` children play at once,
// a child that dies is reported as failed, tasks are skipped once time is
// up, and every process ends with the tree.
#include "solve/state_tree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace kb {
namespace {

int gValue = 0; // the stand-in game's whole state, one per process

// Counters shared by every process of a test.
struct Shared {
    std::atomic<int> playing{0};
    std::atomic<int> most{0};
};

class StateTreeTest : public ::testing::Test {
protected:
    StateTreeTest() {
        void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        shared_ = new (memory) Shared;
    }
    ~StateTreeTest() override { munmap(shared_, sizeof(Shared)); }

    // Adds the hold; a hold of 99 crashes; waits `pauseMicros` while counted as playing.
    StateTree::Player Player(int pauseMicros = 0) {
        Shared* shared = shared_;
        return [shared, pauseMicros](StateTree::Task& task) {
            if (task.segment.hold == 99) std::abort();
            const int now = ++shared->playing;
            for (int most = shared->most; now > most && !shared->most.compare_exchange_weak(most, now);) {}
            if (pauseMicros > 0) usleep(useconds_t(pauseMicros));
            --shared->playing;
            gValue += task.segment.hold;
            task.status.frame = gValue;
            task.status.shots = int(getpid());
        };
    }

    static StateTree::Task From(int node, int hold, int newNode = -1) {
        StateTree::Task t;
        t.node = node;
        t.newNode = newNode;
        t.segment.hold = int16_t(hold);
        return t;
    }

    Shared* shared_;
};

TEST_F(StateTreeTest, StatesGoOnFromWhereTheyWere) {
    StateTree tree(2);
    ASSERT_TRUE(tree.StartRoot([] { gValue = 5; return true; }, Player()));
    std::vector<StateTree::Task> tasks{From(0, 1), From(0, 2), From(0, 3)};
    tree.Run(tasks, {});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tasks[size_t(i)].status.frame, 6 + i);

    std::vector<StateTree::Task> keep{From(0, 2, 1), From(0, 3, 2)};
    tree.Run(keep, {});
    EXPECT_EQ(keep[0].status.frame, 7);
    EXPECT_EQ(keep[1].status.frame, 8);

    // Node 1 is released as its tasks go out; node 2 stays.
    std::vector<StateTree::Task> on{From(1, 10), From(2, 10), From(1, 100, 3)};
    tree.Run(on, {1});
    EXPECT_EQ(on[0].status.frame, 17);
    EXPECT_EQ(on[1].status.frame, 18);
    EXPECT_EQ(on[2].status.frame, 107);
    std::vector<StateTree::Task> last{From(3, 1), From(2, 1), From(0, 1)};
    tree.Run(last, {});
    EXPECT_EQ(last[0].status.frame, 108);
    EXPECT_EQ(last[1].status.frame, 9);
    EXPECT_EQ(last[2].status.frame, 6) << "the root never moves";
    EXPECT_EQ(gValue, 0) << "nothing runs in the caller's process";
}

TEST_F(StateTreeTest, AtMostTheJobsPlayAtOnce) {
    StateTree tree(3);
    ASSERT_TRUE(tree.StartRoot([] { return true; }, Player(20000)));
    std::vector<StateTree::Task> tasks;
    for (int i = 0; i < 12; ++i) tasks.push_back(From(0, 1));
    tree.Run(tasks, {});
    for (const StateTree::Task& t : tasks) EXPECT_FALSE(t.failed);
    EXPECT_GE(shared_->most.load(), 1);
    EXPECT_LE(shared_->most.load(), 3);
}

TEST_F(StateTreeTest, AChildThatDiesFailsAloneAndEveryProcessEnds) {
    std::vector<pid_t> pids;
    {
        StateTree tree(2);
        ASSERT_TRUE(tree.StartRoot([] { return true; }, Player()));
        std::vector<StateTree::Task> tasks{From(0, 1, 1), From(0, 99), From(0, 2, 2)};
        tree.Run(tasks, {});
        EXPECT_FALSE(tasks[0].failed);
        EXPECT_TRUE(tasks[1].failed);
        EXPECT_FALSE(tasks[2].failed);
        EXPECT_EQ(tasks[2].status.frame, 2);
        pids = {pid_t(tasks[0].status.shots), pid_t(tasks[2].status.shots)};
        for (pid_t pid : pids) EXPECT_EQ(kill(pid, 0), 0) << "a kept state lives";
    }
    for (pid_t pid : pids) EXPECT_NE(kill(pid, 0), 0) << "every state ends with the tree";
}

TEST_F(StateTreeTest, OnceTimeIsUpTasksNotStartedAreSkipped) {
    StateTree tree(1);
    ASSERT_TRUE(tree.StartRoot([] { return true; }, Player(20000)));
    std::vector<StateTree::Task> tasks;
    for (int i = 0; i < 20; ++i) tasks.push_back(From(0, 1));
    tree.Run(tasks, {}, [] { return true; });
    int skipped = 0;
    for (const StateTree::Task& t : tasks) {
        skipped += t.failed;
        if (!t.failed) {
            EXPECT_EQ(t.status.frame, 1);
        }
    }
    EXPECT_GE(skipped, 10) << "a task that started before the cut-off may finish; the rest are skipped";
    std::vector<StateTree::Task> after{From(0, 2)};
    tree.Run(after, {});
    EXPECT_FALSE(after[0].failed) << "the next run starts afresh";
    EXPECT_EQ(after[0].status.frame, 2);
}

TEST_F(StateTreeTest, ARootThatCannotStartIsReported) {
    StateTree tree(1);
    EXPECT_FALSE(tree.StartRoot([] { return false; }, Player()));
}

} // namespace
} // namespace kb
