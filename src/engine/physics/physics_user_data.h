#pragma once
// Scene components store their own handle as the userData of what they make
// in the physics world, so events and casts lead back to the component, or
// to none once it is gone.
#include "engine/core/handle.h"

#include <cstdint>

namespace kb {

inline uint64_t ToUserData(const Object& object) {
    const Handle h = object.GetHandle();
    return (uint64_t(h.generation) << 32) | h.index;
}

/// The live T named by `userData`, or null.
template <class T> T* FromUserData(uint64_t userData) {
    return dynamic_cast<T*>(ObjectTable::Resolve(Handle{uint32_t(userData), uint32_t(userData >> 32)}));
}

} // namespace kb
