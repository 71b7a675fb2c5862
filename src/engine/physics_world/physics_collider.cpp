/*
 * Creates colliders, keeps their Bullet objects in line with their settings, and removes them. A
 * static collider has its own collision object in the world, and so does a trigger on a body; a
 * solid on a body is instead part of the body's shape. Changes to a body's collider therefore
 * mostly end in a Rebuild of the owner, while a static one is moved, or taken out and added again.
 * The definition held in the record is the source the rebuilding code reads, so setters update it
 * first.
 */
#include "engine/physics_world/physics_collider.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"
#include "engine/physics_world/world_core.h"

#include <algorithm>

namespace kb {

// --- the world's side -----------------------------------------------------------------

ColliderId WorldCore::CreateCollider(BodyRecord* b, const ColliderDef& d) {
    // Checked before a slot is taken, so a bad definition leaves nothing to undo. A null body
    // means a static collider.
    if (std::string problem = BulletShape::Problem(d, b != nullptr); !problem.empty()) {
        Log::Error("physics: CreateCollider: {}", problem);
        return {};
    }
    ColliderId id = colliders.Add();
    ColliderRecord& c = *colliders.Get(id);
    c.core = this;
    c.id = id;
    c.serial = colliders.Serial(id);
    c.owner = b;
    c.layers = &layers;
    c.def = d;
    c.def.rotation = Normalized(d.rotation);
    // Made from the caller's definition, which still has its mesh data. The record's copy of that
    // data is dropped below, so the shape cannot be made again from c.def.
    c.shape = BulletShape::Make(d);
    c.shape->Shape()->setUserPointer(&c);
    c.def.vertices.clear();
    c.def.indices.clear();
    // A solid on a body gets no object of its own, so c.object stays null for it and later code
    // has to test for that.
    if (!b || d.trigger) MakeObject(c);
    if (b) {
        b->colliders.push_back(&c);
        Rebuild(*b);
    } else {
        AddStatic(c);
    }
    return id;
}

void WorldCore::MakeObject(ColliderRecord& c) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape->Shape());
    c.object->setUserPointer(&c);
    // The index tells which kind of record the user pointer leads to; bodies use kBodyObject.
    c.object->setUserIndex(kColliderObject);
    ApplyObjectSettings(c);
}

void WorldCore::ApplyObjectSettings(ColliderRecord& c) {
    int flags = c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Contacts are still detected but push nothing apart.
    if (c.def.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(c.def.friction);
    c.object->setRestitution(c.def.bounciness);
    // A trigger riding on a body must notice entries while its body sleeps;
    // static colliders sleep so resting bodies on them cost nothing.
    c.object->forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void WorldCore::AddStatic(ColliderRecord& c) {
    c.object->setWorldTransform(ToBt(c.def.position, c.def.rotation));
    world.addCollisionObject(c.object.get(), int(1u << c.def.layer), int(layers.CollisionMask(c.def.layer)));
    aabbsDirty = true;
}

void WorldCore::MoveStatic(ColliderRecord& c) {
    // Moved in place: its broadphase entry and its pairs stay, so a trigger
    // that follows something costs a box update, not a rebuild.
    c.object->setWorldTransform(ToBt(c.def.position, c.def.rotation));
    world.updateSingleAabb(c.object.get());
    aabbsDirty = true;
}

void WorldCore::RemoveStatic(ColliderRecord& c) {
    // Before the removal, which destroys the contacts this searches; bodies resting on the
    // collider would otherwise sleep on in mid-air.
    WakeTouching(c.object.get());
    world.removeCollisionObject(c.object.get());
}

void WorldCore::DestroyCollider(ColliderRecord& c) {
    if (BodyRecord* b = c.owner) {
        // The order matters: the body leaves the world while its trigger list still names this
        // collider, Rebuild then drops it from the lists and the shape, and only after that is the
        // record freed.
        RemoveFromWorld(*b);
        std::erase(b->colliders, &c);
        Rebuild(*b);
    } else {
        RemoveStatic(c);
    }
    colliders.Remove(c.id);
}

// Brings the simulation in line with a changed definition. The body leaves the world first, since
// that step uses the trigger objects replaced below. A collider turned solid loses its object, one
// turned trigger gains one, and a remaining trigger has its settings renewed.
void WorldCore::Reapply(ColliderRecord& c) {
    if (BodyRecord* b = c.owner) {
        RemoveFromWorld(*b);
        if (!c.def.trigger) c.object.reset();
        else if (!c.object) MakeObject(c);
        else ApplyObjectSettings(c);
        Rebuild(*b);
    } else {
        RemoveStatic(c);
        ApplyObjectSettings(c);
        AddStatic(c);
    }
}

// --- the collider's own calls ------------------------------------------------------------

ColliderRecord& PhysicsCollider::Self() { return static_cast<ColliderRecord&>(*this); }
const ColliderRecord& PhysicsCollider::Self() const { return static_cast<const ColliderRecord&>(*this); }

ColliderId PhysicsCollider::Id() const { return Self().id; }
BodyId PhysicsCollider::Body() const { return BodyOf(&Self()); }

Vec3 PhysicsCollider::Position() const {
    const ColliderRecord& c = Self();
    if (!c.owner) return c.def.position;
    // A body at (0, 1, 0) without rotation and a collider at (2, 0, 0) on it give (2, 1, 0).
    return ToVec3(c.owner->OriginTransform() * ToBt(c.def.position));
}

Quat PhysicsCollider::Rotation() const {
    const ColliderRecord& c = Self();
    if (!c.owner) return c.def.rotation;
    return Normalized(ToQuat(c.owner->OriginTransform().getRotation()) * c.def.rotation);
}

void PhysicsCollider::SetPose(Vec3 position, Quat rotation) {
    ColliderRecord& c = Self();
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: SetPose: the collider pose is not finite");
        return;
    }
    c.def.position = position;
    c.def.rotation = Normalized(rotation);
    // On a body the new pose can shift the centre of mass and inertia, so the owner is rebuilt.
    if (c.owner) c.core->Reapply(c);
    else c.core->MoveStatic(c);
}

bool PhysicsCollider::IsTrigger() const { return Self().def.trigger; }

void PhysicsCollider::SetTrigger(bool trigger) {
    ColliderRecord& c = Self();
    if (c.def.trigger == trigger) return;
    c.def.trigger = trigger;
    c.core->Reapply(c);
}

float PhysicsCollider::Friction() const { return Self().def.friction; }

void PhysicsCollider::SetFriction(float friction) {
    ColliderRecord& c = Self();
    if (!NonNegative(friction)) {
        Log::Error("physics: SetFriction: friction {} must be finite and >= 0", friction);
        return;
    }
    c.def.friction = friction;
    if (c.object) c.object->setFriction(friction);
    // The body carries the friction of its first solid, as Rebuild sets it, so only that collider
    // passes its value on.
    if (c.owner && !c.owner->solid.empty() && c.owner->solid[0] == &c) c.owner->rb->setFriction(friction);
}

float PhysicsCollider::Bounciness() const { return Self().def.bounciness; }

void PhysicsCollider::SetBounciness(float bounciness) {
    ColliderRecord& c = Self();
    if (!IsFinite(bounciness) || bounciness < 0.f || bounciness > 1.f) {
        Log::Error("physics: SetBounciness: bounciness {} must be in 0..1", bounciness);
        return;
    }
    c.def.bounciness = bounciness;
    if (c.object) c.object->setRestitution(bounciness);
    if (c.owner && !c.owner->solid.empty() && c.owner->solid[0] == &c) c.owner->rb->setRestitution(bounciness);
}

int PhysicsCollider::Layer() const { return Self().def.layer; }

void PhysicsCollider::SetLayer(int layer) {
    ColliderRecord& c = Self();
    // The layer is used as a shift count into 32-bit masks, which is why 31 is the highest.
    if (!PhysicsLayers::IsValid(layer)) {
        Log::Error("physics: SetLayer: layer {} is out of range 0..31", layer);
        return;
    }
    if (c.def.layer == layer) return;
    c.def.layer = layer;
    // Bullet takes the group and mask when an object is added, so a new layer means adding it
    // again.
    c.core->Reapply(c);
}

uint64_t PhysicsCollider::UserData() const { return Self().def.userData; }
void PhysicsCollider::SetUserData(uint64_t userData) { Self().def.userData = userData; }

} // namespace kb
