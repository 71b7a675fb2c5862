/*
 * Gives each registered object a slot and a generation, reusing freed slots, and raises the
 * generation on release so that handles to the former occupant no longer match.
 */
#include "engine/core/handle.h"

namespace kb {
namespace {
// Function statics are built on first use, so objects constructed during static initialisation can
// register too.
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
size_t& Live() {
    static size_t live = 0;
    return live;
}
} // namespace

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots(1); // slot 0 stays empty: it means none
    return slots;
}

Handle ObjectTable::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    ++Live();
    return Handle{index, slots[index].generation};
}

void ObjectTable::Unregister(Handle handle) {
    auto& slots = Slots();
    if (handle.index == 0 || handle.index >= slots.size()) return;
    Slot& s = slots[handle.index];
    // A stale handle must not free a slot that now belongs to another object.
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    // Generation 0 is never handed out, so a default handle never matches.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(handle.index);
    --Live();
}

size_t ObjectTable::LiveCount() { return Live(); }

} // namespace kb
