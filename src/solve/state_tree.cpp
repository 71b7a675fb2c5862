#include "solve/state_tree.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kb {

struct StateTree::Shared {
    pid_t owner = 0;   ///< the caller's process
    sem_t cores;       ///< one per job: held while a child plays
    sem_t done;        ///< posted once per finished task (and once by the root when it is ready)
    bool rootFailed = false;
    std::atomic<bool> cutOff{false}; ///< the caller's time is up: tasks not yet started are skipped
    struct Node {
        sem_t wake;
        pid_t pid = 0;
        int first = 0, count = 0; ///< its tasks
        bool release = false;
    } nodes[kMaxNodes];
    Task tasks[kMaxTasks];
    pid_t taskPid[kMaxTasks];
};

namespace {

// Waits on `s`; false after a second without a post (EINTR is retried).
bool WaitSecond(sem_t* s) {
    timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 1;
    while (sem_timedwait(s, &until) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool Gone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

StateTree::StateTree(int jobs) : jobs_(jobs > 0 ? jobs : int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)))), live_(kMaxNodes, false) {
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    shared_ = new (memory) Shared;
    shared_->owner = getpid();
    sem_init(&shared_->cores, 1, unsigned(jobs_));
    sem_init(&shared_->done, 1, 0);
    for (Shared::Node& n : shared_->nodes) sem_init(&n.wake, 1, 0);
    // Nodes outlive the nodes that forked them; their ends come back here.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

StateTree::~StateTree() {
    Shutdown();
    if (shared_) {
        shared_->~Shared();
        munmap(shared_, sizeof(Shared));
    }
}

bool StateTree::StartRoot(const std::function<bool()>& start, Player player) {
    if (!shared_) return false;
    player_ = std::move(player);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Children report through the shared block and end by themselves.
        signal(SIGCHLD, SIG_IGN);
        shared_->nodes[0].pid = getpid();
        shared_->rootFailed = !start();
        sem_post(&shared_->done);
        if (shared_->rootFailed) _exit(1);
        NodeLoop(0);
    }
    shared_->nodes[0].pid = pid;
    live_[0] = true;
    while (!WaitSecond(&shared_->done)) {
        Reap();
        if (Gone(pid)) return false;
    }
    return !shared_->rootFailed;
}

void StateTree::NodeLoop(int node) {
    Shared::Node& self = shared_->nodes[node];
    for (;;) {
        if (!WaitSecond(&self.wake)) {
            if (Gone(shared_->owner)) _exit(0);
            continue;
        }
        // The command is read once and acknowledged: from then on the
        // caller may reuse this slot's fields.
        const int first = self.first, count = self.count;
        const bool release = self.release;
        sem_post(&shared_->done);
        for (int i = first; i < first + count; ++i) {
            Task& task = shared_->tasks[i];
            while (sem_wait(&shared_->cores) != 0) {}
            if (shared_->cutOff) {
                task.failed = true;
                task.skipped = true;
                sem_post(&shared_->cores);
                sem_post(&shared_->done);
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                shared_->taskPid[i] = getpid();
                player_(task);
                // The report hands the task's fields back to the caller:
                // nothing of them is read after it.
                const int becomes = task.newNode;
                if (becomes >= 0) shared_->nodes[becomes].pid = getpid();
                sem_post(&shared_->cores);
                sem_post(&shared_->done);
                if (becomes >= 0) NodeLoop(becomes);
                _exit(0);
            }
            if (pid < 0) {
                task.failed = true;
                sem_post(&shared_->cores);
                sem_post(&shared_->done);
            }
        }
        if (release) _exit(0);
    }
}

void StateTree::Run(std::vector<Task>& tasks, const std::vector<int>& release, const std::function<bool()>& stop) {
    shared_->cutOff = false;
    const int n = std::min<int>(int(tasks.size()), kMaxTasks);
    // Each node's tasks side by side, the longest first, so that the run
    // does not end waiting on one long task started last.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Task &ta = tasks[size_t(a)], &tb = tasks[size_t(b)];
        return ta.node != tb.node ? ta.node < tb.node : ta.lastFrame > tb.lastFrame;
    });
    for (Shared::Node& node : shared_->nodes) {
        node.count = 0;
        node.release = false;
    }
    for (int i = 0; i < n; ++i) {
        Task& t = shared_->tasks[i];
        t = tasks[size_t(order[size_t(i)])];
        t.failed = false;
        t.skipped = false;
        t.entry = -1;
        t.status = {};
        shared_->taskPid[i] = 0;
        Shared::Node& node = shared_->nodes[t.node];
        if (node.count == 0) node.first = i;
        ++node.count;
    }
    std::vector<bool> wake(kMaxNodes, false);
    for (int i = 0; i < n; ++i) wake[size_t(shared_->tasks[i].node)] = true;
    for (int node : release) {
        shared_->nodes[node].release = true;
        wake[size_t(node)] = true;
    }
    // Every woken node acknowledges its command, then every task reports.
    int expected = n;
    for (int node = 0; node < kMaxNodes; ++node)
        if (wake[size_t(node)] && live_[size_t(node)]) {
            sem_post(&shared_->nodes[node].wake);
            ++expected;
        }
    for (int node : release) live_[size_t(node)] = false;

    int reported = 0;
    while (reported < expected) {
        if (stop && !shared_->cutOff && stop()) shared_->cutOff = true;
        if (WaitSecond(&shared_->done)) {
            ++reported;
            continue;
        }
        // A child that died without a report (a crash in the game) counts as failed.
        for (int i = 0; i < n; ++i)
            if (Gone(shared_->taskPid[i]) && !shared_->tasks[i].failed && shared_->tasks[i].status.frame < 0) {
                shared_->tasks[i].failed = true;
                ++reported;
            }
        Reap();
    }
    for (int i = 0; i < n; ++i) {
        Task& t = tasks[size_t(order[size_t(i)])];
        t = shared_->tasks[i];
        if (t.newNode >= 0 && !t.failed) live_[size_t(t.newNode)] = true;
    }
    Reap();
}

void StateTree::Shutdown() {
    if (!shared_) return;
    std::vector<pid_t> pids;
    for (int node = 0; node < kMaxNodes; ++node) {
        if (!live_[size_t(node)]) continue;
        Shared::Node& n = shared_->nodes[node];
        n.count = 0;
        n.release = true;
        pids.push_back(n.pid);
        sem_post(&n.wake);
        live_[size_t(node)] = false;
    }
    for (pid_t pid : pids) {
        for (int tries = 0; tries < 200 && !Gone(pid); ++tries) {
            Reap();
            usleep(10000);
        }
        if (!Gone(pid)) kill(pid, SIGKILL);
    }
    Reap();
}

void StateTree::Reap() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {}
}

} // namespace kb
