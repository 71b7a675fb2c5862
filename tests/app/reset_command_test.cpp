#include "app/reset_command.h"
#include "app/game_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kb {
namespace {

std::filesystem::path StoreWithProgress() {
    std::filesystem::path store = test::TestTempFile("progress.db");
    std::filesystem::remove(store);
    // A real store: a run that wins the first level and keeps it.
    const std::string replay = (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "replays" / "level-01-win.txt").string();
    test::GameRun run = test::RunGame("--headless --save " + store.string() + " --seed 1 --dt 0.0166667 --frames 3700 --input " + replay);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(store));
    return store;
}

TEST(ResetCommand, AsksFirstAndKeepsTheProgressUnlessTold) {
    const std::filesystem::path store = StoreWithProgress();
    for (const char* answer : {"n\n", "\n", "later\n", ""}) {
        std::istringstream in(answer);
        std::ostringstream out;
        EXPECT_EQ(ResetProgress(store, false, in, out), 0);
        EXPECT_NE(out.str().find("Start again from level 1?"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(store)) << "answer " << answer;
    }
    std::istringstream yes("Y\n");
    std::ostringstream out;
    EXPECT_EQ(ResetProgress(store, false, yes, out), 0);
    EXPECT_FALSE(std::filesystem::exists(store));
}

// The binary: `reset --yes` asks nothing, and the next run builds the first level again.
TEST(ResetCommand, ResetYesStartsTheNextGameFromTheFirstLevel) {
    const std::filesystem::path store = StoreWithProgress();
    test::GameRun before = test::RunGame("--headless --save " + store.string() + " --frames 100");
    ASSERT_FALSE(before.Of("level").empty());
    EXPECT_NE(before.Of("level").front(), R"({"name":"Tutorial0"})") << "the win was kept";
    test::ProcessResult reset = test::RunKickback("reset --yes --save " + store.string() + " < /dev/null");
    EXPECT_EQ(reset.exitCode, 0) << reset.out;
    test::GameRun after = test::RunGame("--headless --save " + store.string() + " --frames 100");
    EXPECT_EQ(after.Of("level").front(), R"({"name":"Tutorial0"})");
    EXPECT_EQ(test::RunKickback("reset --yes --save " + store.string()).exitCode, 0) << "nothing to remove is fine";
}

} // namespace
} // namespace kb
