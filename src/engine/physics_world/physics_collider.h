#pragma once
// A collider of the physics world, reached with PhysicsWorld::Collider(id)
// (null, with the error logged, for a stale or empty handle). A collider on a
// body is placed relative to the body's origin; a static one in the world.
// The pointer lives as long as the collider; hold the handle, not the pointer.
#include "engine/physics_world/physics_defs.h"

namespace kb {

struct ColliderRecord;

class PhysicsCollider {
public:
    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;

    ColliderId Id() const;
    /// None for a static collider.
    BodyId Body() const;
    /// World pose.
    Vec3 Position() const;
    Quat Rotation() const;
    /// Pose relative to the body's origin, or the world pose of a static collider.
    void SetPose(Vec3 position, Quat rotation);
    bool IsTrigger() const;
    void SetTrigger(bool trigger);
    float Friction() const;
    void SetFriction(float friction);
    float Bounciness() const;
    void SetBounciness(float bounciness);
    int Layer() const;
    void SetLayer(int layer);
    uint64_t UserData() const;
    void SetUserData(uint64_t userData);

protected:
    PhysicsCollider() = default;
    ~PhysicsCollider() = default;

private:
    ColliderRecord& Self();
    const ColliderRecord& Self() const;
};

} // namespace kb
