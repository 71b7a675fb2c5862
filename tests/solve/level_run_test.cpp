#include "solve/level_run.h"

#include "app/game_run.h"
#include "app/game_types.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/attribution.h"
#include "solve/scratch_state_dir.h"
#include "solve/test_levels.h"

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

// The curve reports what killed each player: read off the character's
// health on the frame it died.
TEST(LevelRun, TellsWhatKilledTheCharacter) {
    struct Case {
        const char* what;
        std::string extra; // added to the gap level
        DeathCause cause;
    };
    const Case cases[] = {
        {"an enemy beside the start", "  - { template: enemy, name: Enemy1, position: [0.5, 0, 0] }\n", DeathCause::Enemy},
        {"a lethal strip under the feet",
         "  - { template: hazard_block, name: Strip, position: [-1.5, 0.05, 0], scale: [1.5, 0.3, 6] }\n", DeathCause::Surface},
        {"a lowest safe height above the start", "  - { name: Limit, components: [FallLimit: { lowestSafeHeight: 5 }] }\n",
         DeathCause::Fall},
    };
    ScratchStateDir scratch;
    RegisterGameTypes();
    const std::filesystem::path dir = test::TestTempFile("content");
    std::vector<std::pair<std::string, std::string>> levels;
    for (size_t i = 0; i < std::size(cases); ++i)
        levels.emplace_back("case_" + std::to_string(i), test::GapLevel("Case" + std::to_string(i), cases[i].extra));
    test::WriteContentWithLevels(dir, levels);
    for (size_t i = 0; i < std::size(cases); ++i) {
        LevelRun run(dir, int(i) + 1);
        ASSERT_TRUE(run.Start()) << cases[i].what;
        run.Play({}, LevelRun::kReadyFrame + 600);
        EXPECT_TRUE(run.Status().dead) << cases[i].what;
        EXPECT_EQ(run.Status().cause, cases[i].cause) << cases[i].what;
    }
}

} // namespace
} // namespace kb
