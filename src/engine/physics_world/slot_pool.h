#pragma once
// Storage behind the physics handles: slots reused through a free list, each
// with a generation that changes when its object dies, so stale handles are
// caught. Live objects also get a serial number in creation order, which
// orders events independently of slot reuse.
#include "engine/physics_world/physics_ids.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kb {

template <class T, class Tag>
class SlotPool {
public:
    using Id = PhysicsId<Tag>;

    template <class... A>
    Id Add(A&&... args) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = std::make_unique<T>(std::forward<A>(args)...);
        s.serial = ++lastSerial_;
        ++live_;
        return Id{index, s.generation};
    }

    /// The object, or nullptr for none or a stale handle.
    T* Get(Id id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.value && s.generation == id.generation ? s.value.get() : nullptr;
    }

    /// Creation serial of a live object (0 for none or stale).
    uint32_t Serial(Id id) const { return Get(id) ? slots_[id.index].serial : 0; }

    void Remove(Id id) {
        if (!Get(id)) return;
        Slot& s = slots_[id.index];
        s.value.reset();
        // Generation 0 means "none", so skip it on wrap-around.
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(id.index);
        --live_;
    }

    size_t Count() const { return live_; }

    /// Visits live objects in slot order (not creation order).
    template <class F>
    void ForEach(F&& fn) const {
        for (const Slot& s : slots_)
            if (s.value) fn(*s.value);
    }

    /// Handles of every live object in creation order.
    std::vector<Id> LiveIds() const {
        std::vector<std::pair<uint32_t, Id>> order;
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) order.push_back({slots_[i].serial, Id{i, slots_[i].generation}});
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<Id> ids;
        for (auto& [serial, id] : order) ids.push_back(id);
        return ids;
    }

private:
    struct Slot {
        std::unique_ptr<T> value;
        uint32_t generation = 1;
        uint32_t serial = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    uint32_t lastSerial_ = 0;
    size_t live_ = 0;
};

} // namespace kb
