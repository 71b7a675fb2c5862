#include "solve/level_run.h"

#include "app/game_types.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/attribution.h"
#include "engine/platform/read_json_lines.h"
#include "solve/scratch_state_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kb {
namespace {

size_t ThreadsOfThisProcess() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The solver forks its players from this game, and a fork takes no threads
// with it: the game must run on its one thread, its services still writing.
TEST(LevelRun, TheStartedGameHasNoThreadOfItsOwnAndItsServicesStillWrite) {
    ScratchStateDir scratch;
    RegisterGameTypes();
    const size_t before = ThreadsOfThisProcess();
    LevelRun run(std::filesystem::path(KICKBACK_SOURCE_DIR) / "content", 1);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(ThreadsOfThisProcess(), before);

    // Written on the game thread: in the outboxes without a Flush.
    const auto analytics = ReadJsonLines(AnalyticsClient::DefaultOutboxPath());
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["status"], "start");
    EXPECT_EQ(analytics[0]["name"], "level_1");
    const auto attribution = ReadJsonLines(Attribution::DefaultOutboxPath());
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["type"], "session");
}

} // namespace
} // namespace kb
