#include "solve/level_run.h"

#include "app/game_types.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/attribution.h"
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
// with it: the game must run on its one thread. Its games keep nothing
// (:memory:), so thousands of them leave no outbox behind either, and
// trace their analytics all the same.
TEST(LevelRun, TheStartedGameHasNoThreadOfItsOwnAndLeavesNoOutbox) {
    ScratchStateDir scratch;
    RegisterGameTypes();
    const size_t before = ThreadsOfThisProcess();
    LevelRun run(std::filesystem::path(KICKBACK_SOURCE_DIR) / "content", 1);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(ThreadsOfThisProcess(), before);
    EXPECT_FALSE(std::filesystem::exists(AnalyticsClient::DefaultOutboxPath()));
    EXPECT_FALSE(std::filesystem::exists(Attribution::DefaultOutboxPath()));
}

} // namespace
} // namespace kb
