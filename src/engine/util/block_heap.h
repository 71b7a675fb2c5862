#pragma once
// Small blocks kept on free lists by size class and refilled a chunk at a
// time from the C allocator. The program's operator new and Bullet's
// allocator draw on one of these (app/program_heap.cpp): a shot's copies
// (bullets, flashes, their behaviours, bodies and shapes) give their blocks
// back when they are destroyed and the next shot takes the same ones, so
// play frames stop reaching malloc once the level has warmed up.
//
// Every block carries a 16-byte header naming its class, so a block is
// freed without its size (not every caller of delete knows it); a freed
// header is cleared, and freeing it again stops the program with a message
// instead of corrupting a list. Blocks are 16-byte aligned. Thread safe.
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kb {

class BlockHeap {
public:
    /// The largest request served from a free list; larger ones go to
    /// malloc (still with a header, so Free takes every block).
    static constexpr std::size_t kMaxSmall = 8192 - 16;
    static constexpr std::size_t kChunkSize = 64 * 1024;

    struct Stats {
        std::size_t allocations = 0;  ///< Allocate calls
        std::size_t chunks = 0;       ///< chunks taken from malloc for the lists
        std::size_t large = 0;        ///< requests over kMaxSmall, each a malloc
    };

    constexpr BlockHeap() = default;
    /// Gives the chunks back (a heap outlived by its blocks must not end:
    /// see Program).
    ~BlockHeap();
    BlockHeap(const BlockHeap&) = delete;
    BlockHeap& operator=(const BlockHeap&) = delete;

    /// 16-byte aligned room for `size` bytes, or null when malloc fails.
    void* Allocate(std::size_t size);
    /// Takes a block of this heap (or null) back.
    void Free(void* p) noexcept;
    Stats GetStats() const;

    /// The program's heap: built before any static constructor runs and
    /// never destroyed, as objects may be deleted during exit.
    static BlockHeap& Program();

private:
    struct Header;
    static constexpr int kClassCount = 31;

    bool Refill(int sizeClass);

    // Set as the program starts: a fork while another thread holds the
    // program heap's lock would leave the child locked out for good, so the
    // forking thread holds it across every fork (as glibc does for malloc).
    static const bool forksGuarded_;

    mutable std::mutex mutex_;
    Header* free_[kClassCount] = {};
    void* chunks_ = nullptr;  ///< each chunk's first word links the next
    Stats stats_;
};

} // namespace kb
