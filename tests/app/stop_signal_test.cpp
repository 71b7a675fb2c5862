// SIGTERM and SIGINT end a run, headless or in a window, promptly and by
// the signal itself, after the progress of the win before it is saved.
#include "app/game_run.h"
#include "shipped_replay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kb {
namespace {

namespace fs = std::filesystem;

struct Stop {
    const char* name;
    int signal;
    bool windowed; // a window plays in real time: it is stopped at the start's pulse, not after the win
};

class StopSignalRun : public ::testing::TestWithParam<Stop> {};

// What the child has written to the pipe so far, added to `seen`.
void ReadAvailable(int fd, std::string& seen) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) seen.append(buffer, size_t(n));
}

int StoredLevel(const fs::path& save) {
    sqlite3* db = nullptr;
    int level = -1;
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Level'", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            level = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return level;
}

TEST_P(StopSignalRun, EndsTheRunByTheSignalWithProgressSaved) {
    const Stop& stop = GetParam();
    if (stop.windowed && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display (make test runs under xvfb-run)";
    const fs::path dir = test::TestTempFile(std::string("stop_") + stop.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "progress.db";
    // The trace is read as it is written, from the pipe of its "-" (a trace
    // file is only put in its place when the run ends).
    int trace[2];
    ASSERT_EQ(pipe(trace), 0);
    // The winning replay without its quit line: the run goes on after the
    // win until something stops it.
    const std::string replay = test::ReplayFilePlayingOn("level-01-win.txt");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(trace[1], STDOUT_FILENO);
        close(trace[0]);
        close(trace[1]);
        std::vector<const char*> args = {KICKBACK_BINARY, "--save", save.c_str(), "--seed", "1", "--dt", "0.0166667", "--input",
                                         replay.c_str(), "--trace", "-"};
        if (!stop.windowed) args.push_back("--headless");
        else args.insert(args.end(), {"--screen", "270x480"});
        args.push_back(nullptr);
        execv(KICKBACK_BINARY, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    // Waits for the win's save, or in a window for the start's haptic pulse:
    // SDL's haptics have started either way.
    const std::string awaited = stop.windowed ? "\"type\":\"haptic\"" : "\"key\":\"Level\"";
    close(trace[1]);
    fcntl(trace[0], F_SETFL, O_NONBLOCK);
    std::string written;
    bool seen = false;
    for (int i = 0; i < 1200 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ReadAvailable(trace[0], written);
        seen = written.find(awaited) != std::string::npos;
    }
    ASSERT_TRUE(seen) << "no " << awaited << " in the trace";
    ASSERT_EQ(kill(child, stop.signal), 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 200 && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ReadAvailable(trace[0], written); // a full pipe would hold the run up
        ended = waitpid(child, &status, WNOHANG);
    }
    close(trace[0]);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the run was still going 10 s after the signal";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop.signal) << "status " << status;
    if (!stop.windowed) {
        EXPECT_EQ(StoredLevel(save), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(KickbackProcess, StopSignalRun,
                         ::testing::Values(Stop{"TermHeadless", SIGTERM, false}, Stop{"IntHeadless", SIGINT, false},
                                           Stop{"TermWindowed", SIGTERM, true}, Stop{"IntWindowed", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kb
