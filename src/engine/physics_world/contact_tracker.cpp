/*
 * Sorts a step's touches, then walks them alongside the previous step's sorted keys in a single
 * forward pass. The returned list is a member that the next Update overwrites.
 */
#include "engine/physics_world/contact_tracker.h"

#include <algorithm>

namespace kb {

const std::vector<ContactTracker::Touch>& ContactTracker::Update(std::vector<Touch>& touches) {
    std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) {
        return a.key != b.key ? a.key < b.key : a.source < b.source;
    });
    current_.clear();
    started_.clear();
    size_t p = 0;
    for (size_t i = 0; i < touches.size(); ++i) {
        const uint64_t key = touches[i].key;
        if (!current_.empty() && current_.back() == key) continue;
        current_.push_back(key);
        while (p < previous_.size() && previous_[p] < key) ++p;
        // With previous keys 3 and 7 and current keys 3, 5, 5, only the first 5 is reported.
        if (p == previous_.size() || previous_[p] != key) started_.push_back(touches[i]);
    }
    previous_.swap(current_);
    return started_;
}

} // namespace kb
