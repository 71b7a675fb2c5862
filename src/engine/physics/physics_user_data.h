#pragma once
// Scene components store their own handle's slot as the userData of what
// they make in the physics world, so events and casts lead back to the
// component, or to none once it is gone. A physics world serves one scene,
// whose table the slot is read in.
#include "engine/core/handle.h"

#include <cstdint>

namespace kb {

inline uint64_t ToUserData(const Object& object) {
    const Handle h = object.GetHandle();
    return (uint64_t(h.generation) << 32) | h.index;
}

/// The live T named by `userData` in `table`, or null.
template <class T> T* FromUserData(const ObjectTable* table, uint64_t userData) {
    return table ? dynamic_cast<T*>(table->Local(uint32_t(userData), uint32_t(userData >> 32))) : nullptr;
}

} // namespace kb
