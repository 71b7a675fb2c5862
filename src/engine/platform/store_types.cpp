/*
 * Works out what a key holds after one change, where nothing means no value.
 */
#include "engine/platform/store_types.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kb {

std::optional<int> Applied(const StoreChange& change, std::optional<int> stored) {
    if (!change.value) return std::nullopt;
    switch (change.op) {
    case StoreChange::Op::Set: break;
    case StoreChange::Op::Add:
        // Summed in 64 bits, then clamped: INT_MAX stored plus 5 stays INT_MAX instead of
        // overflowing.
        return int(std::clamp<int64_t>(int64_t(stored.value_or(0)) + *change.value, INT_MIN, INT_MAX));
    case StoreChange::Op::AtLeast: return stored ? std::max(*stored, *change.value) : *change.value;
    }
    return change.value;
}

} // namespace kb
