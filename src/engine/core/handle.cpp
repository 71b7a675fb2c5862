#include "engine/core/handle.h"

#include "engine/core/check.h"

namespace kb {
namespace {

// The places of the tables alive now. This list, with the current scene,
// is the process's whole view of its runs; it holds no run's state.
struct TablePlaces {
    std::vector<const ObjectTable*> tables{nullptr}; ///< place 0 stays empty: it means none
    std::vector<uint16_t> reuses{0};
    std::vector<uint32_t> free;
};

TablePlaces& Places() {
    static TablePlaces places;
    return places;
}

constexpr uint32_t kPlaceBits = 16;
constexpr uint32_t kPlaceMask = (1u << kPlaceBits) - 1;

} // namespace

ObjectTable::ObjectTable() : slots_(1) { // slot 0 stays empty: it means none
    TablePlaces& p = Places();
    uint32_t place;
    if (!p.free.empty()) {
        place = p.free.back();
        p.free.pop_back();
    } else {
        place = uint32_t(p.tables.size());
        KB_CHECK(place <= kPlaceMask, "more than 65535 scenes and templates alive at once");
        p.tables.push_back(nullptr);
        p.reuses.push_back(0);
    }
    p.tables[place] = this;
    id_ = place | (uint32_t(p.reuses[place]) << kPlaceBits);
}

ObjectTable::~ObjectTable() {
    TablePlaces& p = Places();
    const uint32_t place = id_ & kPlaceMask;
    p.tables[place] = nullptr;
    ++p.reuses[place];
    p.free.push_back(place);
}

const ObjectTable* ObjectTable::Find(uint32_t id) {
    const TablePlaces& p = Places();
    const uint32_t place = id & kPlaceMask;
    if (place == 0 || place >= p.tables.size()) return nullptr;
    const ObjectTable* table = p.tables[place];
    return table && table->id_ == id ? table : nullptr;
}

Handle ObjectTable::Register(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    ++live_;
    return Handle{index, slots_[index].generation, id_};
}

void ObjectTable::Unregister(Handle handle) {
    if (handle.index == 0 || handle.index >= slots_.size() || handle.table != id_) return;
    Slot& s = slots_[handle.index];
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    // Generation 0 is never handed out, so a default handle never matches.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(handle.index);
    --live_;
}

} // namespace kb
