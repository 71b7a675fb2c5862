#include "block_heap.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <pthread.h>

namespace kb {

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::uint32_t kMagic = 0xB10C4EA9u;
constexpr std::uint32_t kLarge = 0xFFu;

// Block sizes, header included: steps of 16 up to 128, then four to each
// doubling, so no block wastes more than a fifth of itself.
constexpr std::array<std::size_t, 31> kBlockSizes = {32,   48,   64,   80,   96,   112,  128,  160,  192,  224,  256,
                                                     320,  384,  448,  512,  640,  768,  896,  1024, 1280, 1536, 1792,
                                                     2048, 2560, 3072, 3584, 4096, 5120, 6144, 7168, 8192};

// The class of a block of 16 * i bytes.
constexpr auto kClassOf = [] {
    std::array<std::uint8_t, kBlockSizes.back() / 16 + 1> table{};
    std::size_t c = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        while (kBlockSizes[c] < i * 16) ++c;
        table[i] = std::uint8_t(c);
    }
    return table;
}();

[[noreturn]] void Fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

} // namespace

// Aligned to its size, so that it keeps the block after it 16-byte aligned
// where pointers are 4 bytes (wasm32) too.
struct alignas(kHeaderSize) BlockHeap::Header {
    std::uint32_t sizeClass;
    std::uint32_t magic;
    Header* next;  ///< on a free list
};

BlockHeap::~BlockHeap() {
    static_assert(sizeof(Header) == kHeaderSize);
    static_assert(kBlockSizes.size() == kClassCount && kBlockSizes.back() == kMaxSmall + kHeaderSize);
    // The link lies inside the chunk, so it is read before the chunk is freed. Large blocks are
    // not on this chain and are left alone.
    while (chunks_) {
        void* next = *static_cast<void**>(chunks_);
        std::free(chunks_);
        chunks_ = next;
    }
}

namespace {
// Constant-initialized, so it is ready before any constructor runs; a union
// member's destructor runs only when asked, and never is.
union Forever {
    constexpr Forever() : heap() {}
    ~Forever() {}
    BlockHeap heap;
};
constinit Forever gProgram;
} // namespace

BlockHeap& BlockHeap::Program() { return gProgram.heap; }

// The lock taken before the fork is held in both processes afterwards, so parent and child each
// need a handler to release it.
const bool BlockHeap::forksGuarded_ = pthread_atfork([] { gProgram.heap.mutex_.lock(); },
                                                     [] { gProgram.heap.mutex_.unlock(); },
                                                     [] { gProgram.heap.mutex_.unlock(); }) == 0;

void* BlockHeap::Allocate(std::size_t size) {
    Header* h;
    if (size > kMaxSmall) {
        if (size > SIZE_MAX - kHeaderSize) return nullptr;
        h = static_cast<Header*>(std::malloc(size + kHeaderSize));
        if (!h) return nullptr;
        h->sizeClass = kLarge;
        std::lock_guard lock(mutex_);
        ++stats_.allocations;
        ++stats_.large;
    } else {
        // Rounds up to 16-byte units: 100 bytes plus the header give 8 units, the 128 class; 113
        // give 9 units, or 144, which goes to the 160 class. A request for 0 bytes still gets a
        // 32-byte block.
        const int c = kClassOf[(size + kHeaderSize + 15) / 16];
        std::lock_guard lock(mutex_);
        // Refill relies on the lock taken above and must not take it again, as the mutex is not
        // recursive.
        if (!free_[c] && !Refill(c)) return nullptr;
        h = free_[c];
        free_[c] = h->next;
        ++stats_.allocations;
        h->sizeClass = std::uint32_t(c);
    }
    h->magic = kMagic;
    return reinterpret_cast<unsigned char*>(h) + kHeaderSize;
}

void BlockHeap::Free(void* p) noexcept {
    if (!p) return;
    Header* h = reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - kHeaderSize);
    if (h->magic != kMagic) Fail("kickback: a block was freed twice or was not allocated here\n");
    // Cleared before the block is on the list, since from then on another thread may take it and
    // mark it live.
    h->magic = 0;
    if (h->sizeClass == kLarge) {
        std::free(h);
        return;
    }
    std::lock_guard lock(mutex_);
    h->next = free_[h->sizeClass];
    free_[h->sizeClass] = h;
}

BlockHeap::Stats BlockHeap::GetStats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool BlockHeap::Refill(int sizeClass) {
    unsigned char* chunk = static_cast<unsigned char*>(std::malloc(kChunkSize));
    if (!chunk) return false;
    *reinterpret_cast<void**>(chunk) = chunks_;
    chunks_ = chunk;
    ++stats_.chunks;
    // For the 128 class, 65520 bytes after the link hold 511 blocks; the remainder stays unused.
    // Blocks keep their class until the heap ends.
    const std::size_t size = kBlockSizes[std::size_t(sizeClass)];
    // The chunk's first 16 bytes link the chunks; blocks follow, aligned.
    for (std::size_t at = kHeaderSize; at + size <= kChunkSize; at += size) {
        Header* h = reinterpret_cast<Header*>(chunk + at);
        h->magic = 0;
        h->next = free_[sizeClass];
        free_[sizeClass] = h;
    }
    return true;
}

} // namespace kb
