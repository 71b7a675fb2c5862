// The program's memory over a whole level: every shot copies bullets and
// muzzle flashes and destroys them again, so once the first shots have
// warmed the block heap up, play takes no more chunks from malloc and makes
// no large requests (the solver made room up front, the sprites were read
// at the start).
#include "app/program_heap.h"
#include "engine/util/block_heap.h"
#include "shipped_level_session.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

TEST(ProgramHeap, ALevelsShotsTakeTheirMemoryBack) {
    if (!ProgramUsesBlockHeap()) GTEST_SKIP() << "sanitizer builds give operator new to the sanitizer";
    std::string error;
    const std::unique_ptr<GameSession> session = test::StartShippedLevel(2, error);
    ASSERT_TRUE(session) << error;
    App& app = session->GetApp();
    constexpr float kDt = test::kReplayFrameTime;
    BlockHeap& heap = BlockHeap::Program();
    for (int frame = 0; frame < 400; ++frame) app.Step(kDt);
    const BlockHeap::Stats warm = heap.GetStats();
    for (int frame = 400; frame < 1600; ++frame) app.Step(kDt);
    const BlockHeap::Stats played = heap.GetStats();
    EXPECT_GT(played.allocations, warm.allocations + 1000) << "the shots copy objects";
    EXPECT_EQ(played.chunks, warm.chunks);
    EXPECT_EQ(played.large, warm.large);
}

} // namespace
} // namespace kb
