#pragma once
// How the program's memory is served (program_heap.cpp, linked into each
// program): operator new and Bullet's allocator take their blocks from
// BlockHeap::Program(), except in AddressSanitizer builds, where both go
// straight to malloc so the sanitizer sees every block.
#include <cstddef>

namespace kb {

/// Whether operator new draws on BlockHeap::Program() in this build.
bool ProgramUsesBlockHeap();
/// Allocations Bullet has asked for (btAlignedAlloc) so far.
std::size_t BulletAllocations();

} // namespace kb
