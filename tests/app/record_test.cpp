// --record writes the session's input as a script that --input plays back
// to the very same trace.
#include "app/game_run.h"
#include "shipped_replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kb {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RecordTest, ARecordedSessionPlaysBackToTheSameTrace) {
    // The win replay with a pause in it: presses, drags, releases, taps and keys.
    const std::filesystem::path session = test::TestTempFile("session.txt");
    std::ofstream(session) << test::ReplayPlayingOn("level-01-win.txt", "600 key escape\n640 key escape\n");
    const std::filesystem::path recording = test::TestTempFile("recording.txt");
    const std::string common = " --headless --save :memory: --seed 1 --dt 0.0166667 --trace-every 1";
    const test::GameRun recorded =
        test::RunGame(common + " --frames 1000 --input " + session.string() + " --record " + recording.string());
    ASSERT_EQ(recorded.exitCode, 0);
    const std::string script = ReadFile(recording);
    EXPECT_NE(script.find("600 key escape"), std::string::npos) << script;
    EXPECT_NE(script.find("\n999 quit\n"), std::string::npos) << "the replay ends where the session did";

    // No --frames: the recording's own quit line ends the replay.
    const test::GameRun replayed = test::RunGame(common + " --input " + recording.string());
    ASSERT_EQ(replayed.exitCode, 0);
    ASSERT_EQ(replayed.events.size(), recorded.events.size());
    for (size_t i = 0; i < recorded.events.size(); ++i) ASSERT_EQ(replayed.events[i], recorded.events[i]) << "event " << i;
    EXPECT_FALSE(recorded.Of("pause").empty());
}

TEST(RecordTest, AFileThatCannotBeWrittenEndsTheRunAtOnce) {
    test::ProcessResult r = test::RunKickback("--headless --save :memory: --frames 5 --record /no/such/folder/r.txt");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("--record /no/such/folder/r.txt: cannot write the file"), std::string::npos) << r.out;
}

} // namespace
} // namespace kb
