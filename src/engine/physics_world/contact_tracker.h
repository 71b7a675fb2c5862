#pragma once
// Finds the collider pairs that started touching: each step the world hands
// over the pairs touching now, keyed by the two colliders' creation serials
// (lower first); the pairs not in last step's set are new. Sorting by key
// gives the events their fixed order, the creation order of the colliders.
#include <cstdint>
#include <vector>

namespace kb {

class ContactTracker {
public:
    static uint64_t Key(uint32_t serialA, uint32_t serialB) {
        return serialA < serialB ? (uint64_t(serialA) << 32 | serialB) : (uint64_t(serialB) << 32 | serialA);
    }

    struct Touch {
        uint64_t key;
        uint32_t source;  ///< the caller's index for this touch
    };

    /// Takes this step's touches (any order, repeats allowed) and returns the
    /// new ones, one per key, in key order. `touches` is reordered.
    const std::vector<Touch>& Update(std::vector<Touch>& touches);

    void Clear() { previous_.clear(); }

private:
    std::vector<uint64_t> previous_;
    std::vector<uint64_t> current_;
    std::vector<Touch> started_;
};

} // namespace kb
