// Runs that meet an error end with exit 1 (2 for a bad command line) and one
// plain line saying why, never a hang, a silent success or raw bytes.
#include "app/game_run.h"
#include "app/run_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace kb {
namespace {

// Binary mode passes control bytes through unchanged. The stream is closed before the path is
// returned, so the script is complete when a run opens it. Scripts of one test share a folder, so
// each needs its own name.
std::string Script(const std::string& name, const std::string& text) {
    const std::string path = test::TestTempFile(name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Counts occurrences, not lines: a text that stands twice on one line counts as 2.
int LinesWith(const std::string& out, const std::string& text) {
    int count = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++count;
    return count;
}

struct FailingRun {
    const char* what;
    std::string args;
    // In the table, 2 goes with a command line or script refused before the run, and 1 with a run
    // that started and then failed.
    int exitCode;
    std::string said; // the one error line contains this
};

TEST(KickbackProcess, FailingRunsSayWhyOnceAndExitWithAnError) {
    // Building the table writes all the scripts, before the first run starts. In the row with
    // terminal codes the name is 4 bytes of escape sequence and 5000 of 'B', hence "5004 bytes";
    // the message keeps the first 64, which are those 4 and 60 of the 'B's. Frames count from 0,
    // so a run of 10 ends at frame 9.
    const FailingRun runs[] = {
        // A device is no file to replace: refused before the run (only looked at).
        {"a trace on a device", "--headless --save :memory: --frames 30 --trace /dev/full", 2,
         "--trace: \"/dev/full\": it is a device"},
        {"a recording on a device", "--headless --save :memory: --frames 30 --record /dev/full", 2,
         "--record: \"/dev/full\": it is a device"},
        {"a screenshot of a frame the run never reaches",
         "--headless --save :memory: --frames 10 --screenshot " + test::TestTempFile("never.png").string() + " --at-frame 50", 1,
         "the run ended at frame 9, before frame 50"},
        {"a tap on no element", "--headless --save :memory: --frames 30 --input " + Script("tap.txt", "2 tap NoSuchButton\n"),
         1, "tap.txt:1: no UI element named \"NoSuchButton\" is shown to tap"},
        // The win screen's button, hidden on the start screen.
        {"a tap on a hidden element",
         "--headless --save :memory: --frames 30 --input " + Script("hidden.txt", "# before the level\n2 tap ContinueButton\n"), 1,
         "hidden.txt:2: no UI element named \"ContinueButton\" is shown to tap"},
        {"terminal codes and length in a tapped name",
         "--headless --save :memory: --frames 30 --input " + Script("codes.txt", "2 tap \x1b[2J" + std::string(5000, 'B') + "\n"), 1,
         "codes.txt:1: no UI element named \"\\x1b[2J" + std::string(60, 'B') + "... (5004 bytes)\" is shown to tap"},
        {"an input script that never ends", "--headless --save :memory: --frames 5 --input /dev/zero", 2,
         "/dev/zero: the input script is larger than 16 MiB"},
        {"control bytes in a bad line",
         "--headless --save :memory: --frames 5 --input " + Script("ctl.txt", "1 d\x1b[31mown 2 3\n"), 2,
         "unknown event \"d\\x1b[31mown\""},
        {"a count past 64 bits", "--headless --save :memory: --frames 99999999999999999999999", 2, "--frames: "},
        {"an empty --save=", "--headless --save= --frames 5", 2, "--save: expected a value after '='"},
    };
    for (const FailingRun& run : runs) {
        SCOPED_TRACE(run.what);
        // A run that hangs is ended after 60 seconds with exit 124, which no row expects.
        test::ProcessResult r = test::RunKickback(run.args, "timeout 60");
        EXPECT_EQ(r.exitCode, run.exitCode) << r.out;
        EXPECT_EQ(LinesWith(r.out, run.said), 1) << r.out;
        // An error may come as a log line or as a command line message, so the two prefixes are
        // added up: exactly one in total means that nothing was reported twice or in both forms.
        EXPECT_EQ(LinesWith(r.out, "[error]") + LinesWith(r.out, "kickback: "), 1) << r.out;
        // The escape byte may appear only spelled out as text, since the raw byte would act on the
        // user's terminal.
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    }
}

// The order of the redirections matters: stderr is pointed at the pipe first, and only then is
// stdout sent to /dev/null. The other way round both would be thrown away and nothing could be
// read.
TEST(KickbackProcess, DumpOfAnUnknownSceneWritesItsErrorToStderr) {
    // stderr into the pipe, stdout thrown away.
    FILE* pipe = popen((std::string(KICKBACK_BINARY) + " dump NoSuchScene 2>&1 >/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string errors;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) errors.append(buffer, n);
    // Called once the pipe has been read to its end. It waits for the process and returns a wait
    // status, from which the exit code still has to be extracted.
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(errors.find("no scene named \"NoSuchScene\""), std::string::npos) << errors;
}

} // namespace
} // namespace kb
