// The trace as the game attaches it to the log: a write that fails (here
// past a file size limit, as on a full disk) is said once and ends the
// trace, also when the line that failed was a log line itself, and the
// file the trace replaces is as it was.
#include "engine/core/log.h"
#include "engine/core/trace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kb {
namespace {

TEST(Trace, AFailedWriteOfALogLineEndsTheTraceAndTheRunGoesOn) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "trace_limit";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "trace.jsonl";
    std::ofstream(file) << "old\n";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Log::SetConsoleLevel(LogLevel::Error);
        int code = 3;
        {
            Trace trace;
            if (trace.Open(file.string())) {
                ScopedLogSink sink([&](LogLevel level, std::string_view text) {
                    trace.Event("log", {{"level", LogLevelName(level)}, {"text", text}});
                });
                // Only log lines: the one that fails is written from inside the log.
                for (int i = 0; i < 200 && !trace.Failed(); ++i) Log::Info("line {} of a run that logs a lot", i);
                code = trace.Failed() ? 0 : 4;
            }
        } // closed: its temporary file goes
        _exit(code);
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 200 && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the run hung on the failed trace write";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

} // namespace
} // namespace kb
