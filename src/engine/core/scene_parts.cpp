/*
 * Hands each part type its index from one process-wide atomic counter.
 */
#include "engine/core/scene_parts.h"

#include <atomic>

namespace kb {

size_t SceneParts::NextIndex() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace kb
