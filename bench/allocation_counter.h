#pragma once
// Heap calls made by the whole benchmark binary so far, counted where every
// allocation ends up: the C allocator (malloc, calloc, realloc and the aligned
// forms), which SDL, SQLite, the GL driver and the program's block heap (which
// serves operator new and Bullet) all reach. Read the counts outside
// benchmark loops: the loop's own bookkeeping allocates.
#include "app/program_heap.h"

#include <cstddef>

namespace kb {

/// Every allocating call at the C allocator.
std::size_t HeapAllocations();
/// The calls made by C++ code through operator new, whether the block heap
/// served them from its lists or not (not the C libraries under it, such as
/// a GL driver, which call malloc themselves).
std::size_t NewAllocations();

} // namespace kb
