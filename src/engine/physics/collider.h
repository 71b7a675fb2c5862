#pragma once
// Base of the collider components (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider): a shape on a scene object that the scene's
// PhysicsSystem puts in the world while the collider is active and enabled.
//
// - It belongs to the nearest body in the world on its object or above it,
//   as part of that body's shape; with no such body it is static, at its
//   object's world pose. When bodies come and go the colliders move to the
//   body that is then nearest (or become static).
// - Sizes and the centre are in the object's own frame, so they scale with
//   the object; the collider follows its object's pose, scale and layer
//   (the object's layer is the collider's layer), checked each step.
// - Contacts and trigger entries of a collider go to the behaviours on its
//   object and on its body's object (see PhysicsSystem).
#include "engine/core/behaviour.h"
#include "engine/physics_world/physics_defs.h"

#include <optional>

namespace kb {

class Body;
class PhysicsCollider;
class PhysicsSystem;
class PhysicsWorld;

class Collider : public Behaviour {
public:
    static constexpr const char* kTypeName = "Collider";
    static void Declare(Declaration<Collider>& d);

    void OnEnable() override;
    void OnDisable() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The body this collider is part of, or null when it is static or out of the world.
    Body* AttachedBody() const { return body_; }
    /// Whether the collider is in the world now.
    bool InWorld() const { return bool(id_); }
    ColliderId Id() const { return id_; }

protected:
    /// The shape with its sizes scaled by `scale` (the object's world scale),
    /// centred on the origin of the collider's own frame; none (with the
    /// error logged) when there is no shape to make.
    virtual std::optional<ColliderDef> ShapeDef(Vec3 scale) const = 0;
    /// The centre of the shape in the object's frame.
    virtual Vec3 Center() const { return Vec3(0.f); }
    /// Mesh colliders never join a body.
    virtual bool StaticOnly() const { return false; }
    /// Call after a shape setting changed: the world collider is made again.
    void ShapeChanged();

private:
    friend class Body;
    friend class PhysicsSystem;

    /// Where the shape sits: relative to its body's object (unscaled body
    /// frame) or in the world when static, and the scale its sizes take.
    struct Placement {
        Vec3 position{0.f};
        Quat rotation = Identity();
        Vec3 scale{1.f};
        bool operator==(const Placement&) const = default;
    };

    /// The collider in the world, or null while out of it.
    PhysicsCollider* Simulated() const;
    /// The body in the world nearest above the collider (its own object first), or null.
    Body* NearestBody() const;
    /// Joins `body` (null: static), leaving the body it was on.
    void Attach(Body* body);
    void Create();
    void Destroy();
    Placement Place() const;
    /// Before a step: follows the object's pose, scale, layer and parent.
    void Sync(PhysicsWorld& world);
    /// The object and every parent are active and none is being destroyed.
    bool StaysActive() const;

    bool isTrigger_ = ColliderDef{}.trigger;
    float friction_ = ColliderDef{}.friction;
    float bounciness_ = ColliderDef{}.bounciness;

    PhysicsSystem* system_ = nullptr;  ///< set while in the world's lists
    Body* body_ = nullptr;
    ColliderId id_;
    Placement placed_;
    int layer_ = 0;                    ///< the object's layer as last seen
};

} // namespace kb
