#pragma once
// Heap calls made by the whole benchmark binary so far, counted where every
// allocation ends up: the C allocator (malloc, calloc, realloc and the aligned
// forms), which operator new, SDL, SQLite and Bullet all reach. Bullet's own
// share is counted on the way in as well, through its allocator hooks. Read
// the counts outside benchmark loops: the loop's own bookkeeping allocates.
#include <cstddef>

namespace kb {

/// Every allocating call at the C allocator.
std::size_t HeapAllocations();
/// The part of those Bullet asked for (btAlignedAlloc).
std::size_t BulletAllocations();
/// The part of those made by C++ code through operator new (not the C
/// libraries under it, such as a GL driver, which call malloc themselves).
std::size_t NewAllocations();

} // namespace kb
