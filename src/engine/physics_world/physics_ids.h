#pragma once
// Handles to the physics world's bodies, colliders and joints: a slot index
// plus the generation of the slot when the object was made. A default handle
// (generation 0) is "none"; a handle whose object was destroyed is stale and
// the world rejects it, even after the slot has been reused.
#include <cstdint>
#include <functional>

namespace kb {

template <class Tag>
struct PhysicsId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsId&) const = default;
    /// One number for maps and logs; 0 for none.
    uint64_t Value() const { return (uint64_t(generation) << 32) | index; }
};

struct BodyTag;
struct ColliderTag;
struct JointTag;
using BodyId = PhysicsId<BodyTag>;
using ColliderId = PhysicsId<ColliderTag>;
using JointId = PhysicsId<JointTag>;

} // namespace kb

template <class Tag>
struct std::hash<kb::PhysicsId<Tag>> {
    size_t operator()(const kb::PhysicsId<Tag>& id) const noexcept { return std::hash<uint64_t>{}(id.Value()); }
};
