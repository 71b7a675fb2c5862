#pragma once
// The live (active and enabled) components of one type, for the render
// pass to walk instead of searching every behaviour of a scene. Components
// add themselves when enabled and leave when disabled or destroyed. Entries
// are kept in ascending key order: a key taken at construction gives
// creation order ("the first camera"), one taken at each enable gives
// enable order ("the last enabled environment wins").
//
// One list holds the components of every scene; the In() lookups filter by
// scene. The list is touched on the game thread only.
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kb {

template <class T> class ComponentList {
public:
    /// A key above every key handed out so far.
    uint64_t NextKey() { return ++lastKey_; }

    void Add(T* item, uint64_t key) {
        Remove(item);
        auto at = std::upper_bound(entries_.begin(), entries_.end(), key,
                                   [](uint64_t k, const Entry& e) { return k < e.key; });
        entries_.insert(at, Entry{item, key});
    }
    void Remove(T* item) {
        std::erase_if(entries_, [item](const Entry& e) { return e.item == item; });
    }

    /// Calls `f(T&)` for each entry of `scene`, in key order.
    template <class F> void ForEachIn(const Scene& scene, F&& f) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            T* item = entries_[i].item;
            if (item->Owner().GetScene() == &scene) f(*item);
        }
    }
    T* FirstIn(const Scene& scene) const {
        for (const Entry& e : entries_)
            if (e.item->Owner().GetScene() == &scene) return e.item;
        return nullptr;
    }
    T* LastIn(const Scene& scene) const {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->item->Owner().GetScene() == &scene) return it->item;
        return nullptr;
    }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        T* item;
        uint64_t key;
    };
    std::vector<Entry> entries_;
    uint64_t lastKey_ = 0;
};

} // namespace kb
