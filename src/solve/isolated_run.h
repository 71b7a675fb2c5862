#pragma once
// Runs a function in a child process and brings its plain-data answer
// back, so a game played there leaves nothing behind in the caller (the
// game's single-run globals, a half-torn-down world) and the caller's
// state cannot leak into it.
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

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

} // namespace kb
