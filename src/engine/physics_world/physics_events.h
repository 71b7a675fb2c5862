#pragma once
// What the physics world reports after a step, and what a ray cast returns.
// Plain values: the scene layer maps the handles back to its objects through
// the userData it set.
#include "engine/math/rotation.h"
#include "engine/physics_world/physics_ids.h"

namespace kb {

/// A collider started touching another one. Reported once per side, so
/// `collider` is always the receiver and `otherCollider` the one it met.
struct ContactBegin {
    BodyId body;               ///< none for a static collider
    ColliderId collider;
    BodyId otherBody;          ///< none for a static collider
    ColliderId otherCollider;
    Vec3 point{0.f};           ///< world point between the two surfaces
    Vec3 normal{0.f};          ///< world, pointing from the other collider towards this one
    Vec3 relativeVelocity{0.f};///< velocity of this side minus the other's at the point, before the step
};

/// A collider entered a trigger collider. Reported once per entry.
struct TriggerEnter {
    BodyId triggerBody;
    ColliderId trigger;
    BodyId otherBody;
    ColliderId other;
};

/// A joint broke this step and no longer acts.
struct JointBreak {
    JointId joint;
    BodyId body;
    float force = 0.f;   ///< N the joint carried when it broke
    float torque = 0.f;  ///< N·m
};

struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    ColliderId collider;
    BodyId body;  ///< none when the collider is static
};

} // namespace kb
