#pragma once
// Runs a function (or several, side by side) in a child process and
// brings its plain-data answer back. Games no longer need it to stay
// apart (each keeps its state on its own scene); the fork is for the
// cores, several levels played at once, and for the caller's sake: a game
// that crashes or aborts there takes only its child with it, and what it
// allocated goes with the child.
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace kb {

/// `work()` in a fork; none when the child could not run or died.
template <class T, class F> std::optional<T> RunIsolated(F&& work) {
    static_assert(std::is_trivially_copyable_v<T>);
    void* memory = mmap(nullptr, sizeof(T) + 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return std::nullopt;
    auto* done = static_cast<unsigned char*>(memory) + sizeof(T);
    *done = 0;
    std::optional<T> out;
    const pid_t pid = fork();
    if (pid == 0) {
        const T value = work();
        std::memcpy(memory, &value, sizeof(T));
        *done = 1;
        _exit(0);
    }
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (*done) {
            T value;
            std::memcpy(&value, memory, sizeof(T));
            out = value;
        }
    }
    munmap(memory, sizeof(T) + 1);
    return out;
}

/// `work(i)` for every i below `count`, each in a fork of its own, at most
/// `jobs` at once; the answers in the order of i, none for a child that
/// could not run or died. Waits for its own children only, so the caller's
/// other children (a state tree's) are left to their owner.
template <class T, class F> std::vector<std::optional<T>> RunIsolatedEach(int count, int jobs, F&& work) {
    static_assert(std::is_trivially_copyable_v<T>);
    struct Slot {
        T value;
        bool done;
    };
    std::vector<std::optional<T>> out(static_cast<size_t>(count > 0 ? count : 0));
    if (count <= 0) return out;
    const size_t bytes = sizeof(Slot) * static_cast<size_t>(count);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return out;
    auto* slots = static_cast<Slot*>(memory);
    for (int i = 0; i < count; ++i) slots[i].done = false;
    std::vector<pid_t> running;
    int next = 0;
    while (next < count || !running.empty()) {
        if (next < count && int(running.size()) < (jobs > 0 ? jobs : 1)) {
            const int i = next++;
            const pid_t pid = fork();
            if (pid == 0) {
                const T value = work(i);
                std::memcpy(static_cast<void*>(&slots[i].value), &value, sizeof(T));
                slots[i].done = true;
                _exit(0);
            }
            if (pid > 0) running.push_back(pid);
            continue;
        }
        bool ended = false;
        for (size_t k = 0; k < running.size(); ++k) {
            int status = 0;
            const pid_t r = waitpid(running[k], &status, WNOHANG);
            if (r == running[k] || (r < 0 && errno != EINTR)) {
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
                ended = true;
                break;
            }
        }
        if (!ended) usleep(2000);
    }
    for (int i = 0; i < count; ++i)
        if (slots[i].done) {
            T value;
            std::memcpy(static_cast<void*>(&value), &slots[i].value, sizeof(T));
            out[static_cast<size_t>(i)] = value;
        }
    munmap(memory, bytes);
    return out;
}

} // namespace kb
