// The program's memory over a whole level: every shot copies bullets and
// muzzle flashes and destroys them again, so once the first shots have
// warmed the block heap up, play takes no more chunks from malloc.
#include "app/game_session.h"
#include "app/game_types.h"
#include "app/program_heap.h"
#include "engine/input/input_script.h"
#include "engine/util/block_heap.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kb {
namespace {

TEST(ProgramHeap, ALevelsShotsTakeTheirMemoryBack) {
    if (!ProgramUsesBlockHeap()) GTEST_SKIP() << "sanitizer builds give operator new to the sanitizer";
    RegisterGameTypes();
    const std::filesystem::path content = std::filesystem::path(KICKBACK_SOURCE_DIR) / "content";
    std::string error;
    std::optional<InputScript> script = InputScript::Load((content / "replays" / "level-02-win.txt").string(), &error);
    ASSERT_TRUE(script) << error;
    constexpr float kDt = 0.0166667f;  // the replays' frame time
    AppOptions o = test::HeadlessOptions(kDt);
    o.seed = 1;
    o.level = 2;
    GameSession session(o, content);
    ASSERT_TRUE(session.Start());
    App& app = session.GetApp();
    app.SetInputScript(*script);
    BlockHeap& heap = BlockHeap::Program();
    for (int frame = 0; frame < 400; ++frame) app.Step(kDt);
    const BlockHeap::Stats warm = heap.GetStats();
    for (int frame = 400; frame < 1600; ++frame) app.Step(kDt);
    const BlockHeap::Stats played = heap.GetStats();
    EXPECT_GT(played.allocations, warm.allocations + 1000) << "the shots copy objects";
    EXPECT_EQ(played.chunks, warm.chunks);
    // About twenty shots in this stretch: a large request per shot would show.
    EXPECT_LE(played.large - warm.large, 2u) << "only first reads, such as a sprite on its first draw";
}

} // namespace
} // namespace kb
