/*
 * Exercises a block allocator through its public calls: blocks are requested, filled with known
 * bytes, checked and given back, and the heap's own counters then confirm what happened inside.
 * The tests go from one thread to four threads sharing a heap, then to a child process forked
 * while another thread allocates, and end with a double free that must stop the program. Most of
 * them build their own heap so that the counters start from nothing; the fork test uses the
 * program-wide one.
 */
#include "engine/util/block_heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace kb {
namespace {

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

TEST(BlockHeap, BlocksOfEverySizeAreAlignedAndTheirOwn) {
    // The sizes sit on both sides of the 16 byte steps and of the small block limit. Zero is a
    // valid request and must return a block of its own.
    const std::vector<std::size_t> sizes = {0, 1, 15, 16, 17, 100, 1000, 1500, BlockHeap::kMaxSmall, BlockHeap::kMaxSmall + 1, 100'000};
    BlockHeap heap;
    std::vector<void*> blocks;
    for (std::size_t size : sizes) {
        void* p = heap.Allocate(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_TRUE(Aligned(p)) << size;
        std::memset(p, 0xA5, size);
        blocks.push_back(p);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Read back only after all blocks were filled, so a block overlapping an earlier one would
        // have to share its bytes and not just its address.
        const unsigned char* bytes = static_cast<const unsigned char*>(blocks[i]);
        for (std::size_t b = 0; b < sizes[i]; ++b) ASSERT_EQ(bytes[b], 0xA5) << "size " << sizes[i] << ", byte " << b;
    }
    for (void* p : blocks) heap.Free(p);
    const BlockHeap::Stats stats = heap.GetStats();
    EXPECT_EQ(stats.allocations, sizes.size());
    // The two sizes above the small block limit. The counters are read after the frees, so they
    // count requests made and not blocks still held.
    EXPECT_EQ(stats.large, 2u);
}

TEST(BlockHeap, FreedBlocksServeTheNextRequestsWithoutNewChunks) {
    BlockHeap heap;
    const auto round = [&heap] {
        std::vector<void*> blocks;
        // Sizes run from 16 to 1215 bytes, and the step of 37 mixes them so that neighbouring
        // requests differ widely.
        for (int i = 0; i < 3000; ++i) blocks.push_back(heap.Allocate(std::size_t(16 + (i * 37) % 1200)));
        for (void* p : blocks) heap.Free(p);
    };
    round();
    // Taken after one full round, when the heap has grown to its peak; later rounds ask for the
    // same sizes and must fit into what was freed.
    const std::size_t chunks = heap.GetStats().chunks;
    EXPECT_GT(chunks, 0u);
    for (int i = 0; i < 10; ++i) round();
    EXPECT_EQ(heap.GetStats().chunks, chunks);
}

TEST(BlockHeap, ThreadsAllocatingAndFreingAtOnceKeepTheirBytes) {
    BlockHeap heap;
    std::vector<std::thread> threads;
    // One slot per thread, so the threads never write to the same element and need no lock.
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&heap, &faults, t] {
            std::vector<std::pair<unsigned char*, std::size_t>> held;
            for (int i = 0; i < 20'000; ++i) {
                const std::size_t size = std::size_t(1 + (i * 131 + t * 17) % 900);
                unsigned char* p = static_cast<unsigned char*>(heap.Allocate(size));
                // Each thread writes its own value, 1 to 4, so a block handed to two threads at
                // once shows up as a foreign byte.
                std::memset(p, t + 1, size);
                held.emplace_back(p, size);
                // Holding up to 65 blocks before checking gives the other threads time to
                // overwrite them if memory is shared.
                if (held.size() > 64) {
                    for (auto [q, n] : held)
                        for (std::size_t b = 0; b < n; ++b) faults[std::size_t(t)] += q[b] != t + 1;
                    for (auto [q, n] : held) heap.Free(q);
                    held.clear();
                }
            }
            for (auto [q, n] : held) heap.Free(q);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(faults, std::vector<int>(4, 0));
    EXPECT_EQ(heap.GetStats().allocations, 80'000u);
}

// The game forks its solver's players while other threads (the store's
// writer, the attribution sender) may be allocating.
TEST(BlockHeap, AChildForkedWhileAnotherThreadAllocatesCanAllocate) {
    BlockHeap& heap = BlockHeap::Program();
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop.load(std::memory_order_relaxed)) heap.Free(heap.Allocate(64));
    });
    int stuck = 0;
    for (int i = 0; i < 40; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A fork copies just the calling thread. If the busy thread held a heap lock at that
            // moment, nobody in the child would release it and this call would hang.
            heap.Free(heap.Allocate(64));
            // Leaves at once, without exit handlers or the rest of the test running a second time
            // in the child.
            _exit(0);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ++stuck;
                kill(child, SIGKILL);
                // The killed child still has to be waited for, or it would remain as a zombie.
                waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Must come before the join, since the busy thread loops until it sees the flag.
    stop = true;
    busy.join();
    EXPECT_EQ(stuck, 0);
}

TEST(BlockHeapDeathTest, FreeingABlockTwiceStopsWithAMessage) {
    BlockHeap heap;
    void* small = heap.Allocate(40);
    heap.Free(small);
    // The statement runs in a child process, so the abort does not end the test program; the text
    // is matched against the child's error output.
    EXPECT_DEATH(heap.Free(small), "freed twice");
}

} // namespace
} // namespace kb
