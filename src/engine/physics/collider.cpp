/*
 * Keeps one collider in the physics world in step with its scene object. Enabling registers it
 * with the scene's system and attaches it to the nearest body. Attach is the one route to a new
 * world collider: it removes the old one, swaps body membership, then has Create place, check and
 * build the shape. Before a step, Sync compares the object with the placement and layer stored at
 * the last build or move, and moves or rebuilds as needed.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics_world/bullet_shape.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_user_data.h"

#include <algorithm>

namespace kb {

void Collider::Declare(Declaration<Collider>& d) {
    d.Field("isTrigger", &Collider::isTrigger_, "reports entries, never pushes")
        .Field("friction", &Collider::friction_, "0 to 100, averaged with the other collider's")
        .Range(0, 100)
        .Field("bounciness", &Collider::bounciness_, "0 to 1, averaged with the other collider's")
        .Range(0, 1);
}

// The system pointer must be set before Attach, because Create reaches the world through it.
// Without a system it stays null, which turns OnDisable and ShapeChanged into no-ops.
void Collider::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Of(GetScene());
    if (!system) {
        Log::Error("{}: {}: the scene has no PhysicsSystem; the collider is not simulated", Owner().Name(), Type().name);
        return;
    }
    system_ = system;
    system_->Add(*this);
    Attach(NearestBody());
}

void Collider::OnDisable() {
    if (!system_) return;
    // Goes first, while the system pointer that Destroy uses is still set.
    Destroy();
    if (body_) std::erase(body_->colliders_, this);
    body_ = nullptr;
    system_->Remove(*this);
    system_ = nullptr;
}

PhysicsCollider* Collider::Simulated() const { return id_ ? system_->World().Collider(id_) : nullptr; }

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    if (PhysicsCollider* c = Simulated()) c->SetTrigger(trigger);
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    if (PhysicsCollider* c = Simulated()) {
        c->SetFriction(friction);
        // Reads back what the world holds, so the field and the live collider agree. Out of the
        // world the value is stored as given.
        friction_ = c->Friction();  // a refused value leaves the old one
    }
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (PhysicsCollider* c = Simulated()) {
        c->SetBounciness(bounciness);
        bounciness_ = c->Bounciness();
    }
}

void Collider::ShapeChanged() {
    if (system_) Attach(NearestBody());
}

// Bodies out of the world are passed over, so a collider under a disabled body joins the next
// enabled one further up, or becomes static.
Body* Collider::NearestBody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (const auto& b : t->Owner().Behaviours())
            if (auto* body = dynamic_cast<Body*>(b.get()); body && body->id_) return body;
    return nullptr;
}

bool Collider::StaysActive() const {
    if (!system_ || !IsActiveAndEnabled()) return false;
    // Checked on the flags, not on active-in-hierarchy, which the objects
    // below a deactivated one only learn after their parent's hooks ran.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (!t->Owner().ActiveSelf() || t->Owner().IsDestroyPending()) return false;
    return true;
}

// Also used with the current body to rebuild the shape; the collider then rejoins at the end of
// that body's list.
void Collider::Attach(Body* body) {
    Destroy();
    if (body_) std::erase(body_->colliders_, this);
    body_ = nullptr;
    if (body && StaticOnly()) {
        Log::Error("{}: {}: cannot be part of a body; it stays out of the world", Owner().Name(), Type().name);
        return;
    }
    body_ = body;
    if (body_) body_->colliders_.push_back(this);
    Create();
}

void Collider::Destroy() {
    // A handle the world no longer knows is just cleared, so calling this twice does no harm.
    if (id_ && system_->World().IsValid(id_)) system_->World().DestroyCollider(id_);
    id_ = {};
}

// Needs the body pointer already set, since placement is relative to it. If no shape results, the
// collider keeps its body but has no handle, and Sync leaves it alone until something attaches it
// again.
void Collider::Create() {
    placed_ = Place();
    layer_ = Owner().Layer();
    std::optional<ColliderDef> def = ShapeDef(placed_.scale);
    if (!def) return;
    def->position = placed_.position;
    def->rotation = placed_.rotation;
    def->trigger = isTrigger_;
    def->friction = friction_;
    def->bounciness = bounciness_;
    def->layer = layer_;
    def->userData = ToUserData(*this);
    if (std::string problem = BulletShape::Problem(*def, body_ != nullptr); !problem.empty()) {
        Log::Error("{}: {}: {}; it stays out of the world", Owner().Name(), Type().name, problem);
        return;
    }
    id_ = system_->World().CreateCollider(body_ ? body_->id_ : BodyId{}, *def);
}

Collider::Placement Collider::Place() const {
    // Composed from the local poses up to the body's object, so the result
    // does not move with the body and stays exactly the same while nothing
    // below the body changes.
    const Transform* stop = body_ ? &body_->GetTransform() : nullptr;
    Placement p;
    p.position = Center();
    // Works from the collider's object upwards. With centre (1,0,0), local position (0,3,0), scale
    // 2 and no rotation, the position becomes (2,3,0); a body object of scale 2 then makes it
    // (4,6,0) and the shape scale 4. On the body's own object the loop does not run.
    for (const Transform* t = &GetTransform(); t && t != stop; t = t->Parent()) {
        p.position = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * p.position);
        p.rotation = t->LocalRotation() * p.rotation;
        p.scale = t->LocalScale() * p.scale;
    }
    if (stop) {
        // The body's frame has no scale: its object's scale goes into the shape.
        const Vec3 s = stop->LossyScale();
        p.position *= s;
        p.scale *= s;
    }
    return p;
}

void Collider::Sync(PhysicsWorld& world) {
    if (body_ && !GetTransform().IsChildOf(body_->GetTransform())) {
        Attach(NearestBody());  // moved out from under its body
        return;
    }
    PhysicsCollider* c = id_ ? world.Collider(id_) : nullptr;
    if (!c) return;
    if (const int layer = Owner().Layer(); layer != layer_) {
        layer_ = layer;
        c->SetLayer(layer);
    }
    const Placement p = Place();
    if (p == placed_) return;
    if (p.scale != placed_.scale) {
        // The pointer is passed by value, so it survives Attach clearing the member. Create stores
        // the new placement.
        Attach(body_);  // new sizes: a new shape
        return;
    }
    placed_ = p;
    c->SetPose(p.position, p.rotation);
}

} // namespace kb
