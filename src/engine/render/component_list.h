#pragma once
// The live (active and enabled) components of one type in one scene, for
// the render pass to walk instead of searching every behaviour. Components
// add themselves when enabled and leave when disabled or destroyed. Entries
// are kept in ascending key order: the component's creation order in its
// scene gives "the first camera", a key taken at each enable gives "the
// last enabled environment wins". Each scene keeps its own lists (a scene
// part), so two runs in one process never see each other's components.
#include "engine/core/behaviour.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kb {

template <class T> class ComponentList {
public:
    /// The list of `scene`.
    static ComponentList& Of(const Scene& scene) { return scene.Part<ComponentList>(); }
    /// The list of the scene `component` is in, or null for one in no
    /// scene (a template's, or one never placed).
    static ComponentList* Holding(const Behaviour& component) {
        if (!component.Table()) return nullptr;
        Scene* scene = component.Owner().GetScene();
        return scene ? &Of(*scene) : nullptr;
    }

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

    /// Calls `f(T&)` for each entry, in key order.
    template <class F> void ForEach(F&& f) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) f(*entries_[i].item);
    }
    T* First() const { return entries_.empty() ? nullptr : entries_.front().item; }
    T* Last() const { return entries_.empty() ? nullptr : entries_.back().item; }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        T* item;
        uint64_t key;
    };
    std::vector<Entry> entries_;
    uint64_t lastKey_ = 0;
};

/// Takes `component` out of its scene's list (on destruction).
template <class T> void LeaveList(T& component) {
    if (ComponentList<T>* list = ComponentList<T>::Holding(component)) list->Remove(&component);
}

} // namespace kb
