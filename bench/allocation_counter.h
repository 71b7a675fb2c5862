#pragma once
// Heap allocations made by the whole benchmark binary so far, counted by
// its replaced global operator new (allocation_counter.cpp). Read it
// outside benchmark loops: the loop's own bookkeeping allocates.
#include <cstddef>

namespace kb {

std::size_t HeapAllocations();

} // namespace kb
