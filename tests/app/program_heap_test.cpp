// The program's memory over a whole level: every shot copies bullets and
// muzzle flashes and destroys them again. A second play of the level, the
// same frame for frame, then takes no chunks from malloc and makes no large
// requests past its start: every block it needs was given back by the first
// (the solver made room up front, the sprites were read at the start). One
// play alone would not do: its lists may still reach a new high late in the
// level, one block past a chunk.
#include "app/program_heap.h"
#include "engine/util/block_heap.h"
#include "shipped_level_session.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

TEST(ProgramHeap, ALevelsShotsTakeTheirMemoryBack) {
    if (!ProgramUsesBlockHeap()) GTEST_SKIP() << "sanitizer builds give operator new to the sanitizer";
    constexpr float kDt = test::kReplayFrameTime;
    // Played until shortly before the finish is entered (a second before the
    // win): the finish's confetti and the win's screens are not the shots'.
    const int kFrames = test::ReplayWinFrame(WinReplayName(3)) - 90, kStarted = 300;
    ASSERT_GT(kFrames, kStarted + 150);
    std::string error;
    {
        const std::unique_ptr<GameSession> first = test::StartShippedLevel(3, error);
        ASSERT_TRUE(first) << error;
        for (int frame = 0; frame < kFrames; ++frame) first->GetApp().Step(kDt);
    }
    const std::unique_ptr<GameSession> second = test::StartShippedLevel(3, error);
    ASSERT_TRUE(second) << error;
    BlockHeap& heap = BlockHeap::Program();
    for (int frame = 0; frame < kStarted; ++frame) second->GetApp().Step(kDt);
    const BlockHeap::Stats started = heap.GetStats();
    for (int frame = kStarted; frame < kFrames; ++frame) second->GetApp().Step(kDt);
    const BlockHeap::Stats played = heap.GetStats();
    EXPECT_GT(played.allocations, started.allocations + 1000) << "the shots copy objects";
    EXPECT_EQ(played.chunks, started.chunks);
    EXPECT_EQ(played.large, started.large);
}

} // namespace
} // namespace kb
