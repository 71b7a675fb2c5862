// The events a step leaves: contact begins and trigger entries found in
// Bullet's manifolds, and joints that broke under their load.
#include "engine/physics_world/physics_world.h"
#include "engine/physics_world/world_core.h"

#include "engine/physics_world/bullet_convert.h"

namespace kb {

namespace {

// Velocity of the collider's material at a world point: linear velocity plus spin cross the arm
// from the centre of mass. A spin of (0, 0, 2) rad/s with an arm of (1, 0, 0) adds (0, 2, 0) m/s.
// A collider without an owning body is static and yields zero.
btVector3 VelocityAt(const ColliderRecord* c, const btVector3& point) {
    if (!c->owner) return btVector3(0, 0, 0);
    const SimBody& rb = *c->owner->rb;
    const bool kinematic = c->owner->kinematic;
    // After the solver has run, a dynamic body's current velocity already contains the bounce or
    // stop, so its velocity from the start of the step is used to report the impact speed.
    const btVector3 v = kinematic ? rb.getLinearVelocity() : rb.stepStartLinearVelocity;
    const btVector3 w = kinematic ? rb.getAngularVelocity() : rb.stepStartAngularVelocity;
    return v + w.cross(point - rb.getCenterOfMassPosition());
}

} // namespace

void WorldCore::CollectContacts() {
    touches.clear();
    sources.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A pair touches while Bullet keeps a contact point for it: from
        // the step its surfaces come within Bullet's contact distance (2 cm),
        // so the step of the impact reports the speed of the impact.
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRecord* a = ColliderOf(o0, pt.m_index0);
            ColliderRecord* b = ColliderOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            // The index is taken before the push on the next line, so it names the entry that push
            // creates. Swapping the two lines would tie each touch to the wrong source.
            touches.push_back({ContactTracker::Key(a->serial, b->serial), uint32_t(sources.size())});
            sources.push_back({a, b, m, p});
        }
    }
    for (const ContactTracker::Touch& t : tracker.Update(touches)) {
        // The source holds a manifold pointer and a point index, so nothing between the two loops
        // may change the dispatcher's manifolds.
        const TouchSource& s = sources[t.source];
        // Report the earlier-made collider first.
        const bool flip = s.a->serial > s.b->serial;
        ColliderRecord* first = flip ? s.b : s.a;
        ColliderRecord* second = flip ? s.a : s.b;
        // Each trigger side gets its own entry, so two triggers meeting produce two events. A pair
        // with a trigger on either side never produces a contact event.
        if (first->def.trigger || second->def.trigger) {
            if (first->def.trigger) triggerEvents.push_back({BodyOf(first), first->id, BodyOf(second), second->id});
            if (second->def.trigger) triggerEvents.push_back({BodyOf(second), second->id, BodyOf(first), first->id});
            continue;
        }
        const btManifoldPoint& pt = s.manifold->getContactPoint(s.point);
        const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        // normalWorldOnB points from the manifold's body 1 towards body 0.
        const btVector3 towardsA = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        // Computed once for the first collider; the second side's event below gets the negated
        // vector, as it does for the normal, so the two reports mirror each other.
        const btVector3 relative = VelocityAt(first, point) - VelocityAt(second, point);
        contactEvents.push_back({BodyOf(first), first->id, BodyOf(second), second->id, ToVec3(point), ToVec3(towardsA), ToVec3(relative)});
        contactEvents.push_back({BodyOf(second), second->id, BodyOf(first), first->id, ToVec3(point), ToVec3(-towardsA), ToVec3(-relative)});
    }
}

void WorldCore::CheckBreaks() {
    // Iterates over a copy because UpdateBreakable erases the broken joint from breakable inside
    // the loop.
    for (JointRecord* j : std::vector<JointRecord*>(breakable)) {
        float force = 0.f, torque = 0.f;
        j->constraints->Loads(force, torque);
        // A load equal to its threshold still holds: with breakForce 100, a force of 100 stays and
        // 100.1 breaks. Exceeding either threshold is enough, and an infinite one is never
        // exceeded.
        if (force <= j->def.breakForce && torque <= j->def.breakTorque) continue;
        // Must be set before UpdateBreakable, which reads the flag to keep the joint off the list.
        j->broken = true;
        j->constraints->Detach();
        UpdateBreakable(*j);
        j->Wake();
        breakEvents.push_back({j->id, j->body->id, force, torque});
    }
}

void PhysicsWorld::ForEachContactBegin(const std::function<void(const ContactBegin&)>& fn) const {
    // Indexing and copying the event keep the loop valid even if the callback makes the vector
    // grow.
    for (size_t i = 0; i < core_->contactEvents.size(); ++i) {
        const ContactBegin e = core_->contactEvents[i];
        // Handles are checked right before each call, since an earlier callback may have destroyed
        // one of the objects. An empty body handle means a static collider and passes; a stale one
        // drops the event.
        if (IsValid(e.collider) && IsValid(e.otherCollider) && (!e.body || IsValid(e.body)) && (!e.otherBody || IsValid(e.otherBody))) fn(e);
    }
}

void PhysicsWorld::ForEachTriggerEnter(const std::function<void(const TriggerEnter&)>& fn) const {
    for (size_t i = 0; i < core_->triggerEvents.size(); ++i) {
        const TriggerEnter e = core_->triggerEvents[i];
        if (IsValid(e.trigger) && IsValid(e.other) && (!e.triggerBody || IsValid(e.triggerBody)) && (!e.otherBody || IsValid(e.otherBody))) fn(e);
    }
}

void PhysicsWorld::ForEachJointBreak(const std::function<void(const JointBreak&)>& fn) const {
    for (size_t i = 0; i < core_->breakEvents.size(); ++i) {
        const JointBreak e = core_->breakEvents[i];
        // Unlike the colliders above, a joint always has a body, so an empty body handle is not
        // accepted here.
        if (IsValid(e.joint) && IsValid(e.body)) fn(e);
    }
}

} // namespace kb
