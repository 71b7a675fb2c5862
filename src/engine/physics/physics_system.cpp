/*
 * Keeps the scene's physics components and the simulated world in step. Components register
 * through the Add overloads; FixedStep then connects waiting joints, pushes object poses into the
 * world, steps it, pulls the results back and sends the events to the scene. The body list is
 * sorted by transform depth, because PullPoses must write a parent before its children. The lists
 * hold plain pointers the system does not own, so a component has to be removed before it dies.
 * Hits and events carry a userData value that is looked up in the scene's object table and may
 * lead to nothing.
 */
#include "engine/physics/physics_system.h"

#include "engine/core/check.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics/physics_user_data.h"
#include "engine/util/prefetch.h"

#include <algorithm>
#include <chrono>

namespace kb {
namespace {

// Counts the ancestors: a root has depth 0, its grandchild depth 2. PushPoses repeats this walk
// only after the hierarchy version has changed.
int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

// With a thousand bodies the pose copies wait on memory, not arithmetic:
// the step and the behaviours have pushed the components out of the cache.
// So a walk over them asks for each one's memory a few places ahead: the
// component, then (once that is in) its object's transform.
constexpr size_t kComponentAhead = 12, kTransformAhead = 6;

// Always inlined, as Prefetch is (prefetch.h says why).
template <class C> [[gnu::always_inline]] inline void PrefetchAhead(const std::vector<C*>& components, size_t i) {
    // At i = 0 this asks for component 12 and the transform of component 6. Finding that transform
    // reads the component itself, which, past the first few, was asked for six places earlier.
    if (i + kComponentAhead < components.size()) Prefetch(*components[i + kComponentAhead]);
    if (i + kTransformAhead < components.size()) Prefetch(components[i + kTransformAhead]->GetTransform());
}

// Sends to the collider's object, then to its body's object when that is another one.
template <class Send> void DeliverTo(const Collider& collider, Send&& send) {
    // Both references are taken before the first send, because a handler may detach the collider
    // or destroy either object; the second one is looked up again before it is used.
    const Ref<SceneObject> own(&collider.Owner());
    const Ref<SceneObject> bodyObject(collider.AttachedBody() ? &collider.AttachedBody()->Owner() : nullptr);
    if (SceneObject* o = own.Get()) send(*o);
    if (SceneObject* o = bodyObject.Get(); o && o != own.Get()) send(*o);
}

} // namespace

PhysicsSystem::PhysicsSystem(const PhysicsWorldDef& def) : world_(def) {}

PhysicsSystem::~PhysicsSystem() {
    // Components still in the world forget it: their objects die with it.
    for (Body* b : bodies_) {
        // A component that outlives the system would otherwise keep a pointer to it and an id into
        // its destroyed world.
        b->system_ = nullptr;
        b->id_ = {};
        b->colliders_.clear();
    }
    for (Collider* c : colliders_) {
        c->system_ = nullptr;
        c->body_ = nullptr;
        c->id_ = {};
    }
    for (DriveJoint* j : joints_) {
        j->system_ = nullptr;
        j->id_ = {};
    }
}

PhysicsSystem* PhysicsSystem::Of(const Scene& scene) { return scene.FindSystem<PhysicsSystem>(); }

// --- membership ---------------------------------------------------------------------

void PhysicsSystem::Serve(const Object& component) {
    // The first component sets the table and later ones must match it, since a userData slot has
    // meaning only in the table it came from.
    KB_CHECK(!objects_ || objects_ == component.Table(), "a physics system serves one scene");
    objects_ = component.Table();
}

void PhysicsSystem::Add(Body& body) {
    Serve(body);
    body.depth_ = Depth(body.GetTransform());
    // upper_bound inserts behind bodies of equal depth, which keeps entry order: with depths 0, 1,
    // 1, 2 a new body of depth 1 goes in at index 3.
    auto at = std::upper_bound(bodies_.begin(), bodies_.end(), body.depth_, [](int d, const Body* b) { return d < b->depth_; });
    bodies_.insert(at, &body);
}

void PhysicsSystem::Remove(Body& body) {
    std::erase(bodies_, &body);
    // The world drops a body's joints along with it, so their components are checked here for ids
    // that no longer lead anywhere.
    ForgetDroppedJoints();
}

void PhysicsSystem::Add(Collider& collider) {
    Serve(collider);
    colliders_.push_back(&collider);
}
void PhysicsSystem::Remove(Collider& collider) { std::erase(colliders_, &collider); }

void PhysicsSystem::Add(DriveJoint& joint) {
    Serve(joint);
    joints_.push_back(&joint);
    // The other body may not have entered the world yet; the flag has ConnectJoints try again at
    // the next step.
    if (!joint.TryConnect()) jointsWaiting_ = true;
}

void PhysicsSystem::Remove(DriveJoint& joint) { std::erase(joints_, &joint); }

void PhysicsSystem::ConnectJoints() {
    if (!jointsWaiting_) return;
    bool waiting = false;
    for (size_t i = 0; i < joints_.size(); ++i) {
        DriveJoint& j = *joints_[i];
        // Broken and refused joints do not count as waiting, otherwise the list would be walked at
        // each step for joints that will not connect.
        if (!j.TryConnect() && !j.broken_ && !j.refused_) waiting = true;
    }
    jointsWaiting_ = waiting;
}

void PhysicsSystem::ForgetDroppedJoints() {
    for (DriveJoint* j : joints_)
        if (j->id_ && !world_.IsValid(j->id_)) {
            j->id_ = {};
            jointsWaiting_ = true;
        }
}

// --- settings -----------------------------------------------------------------------

void PhysicsSystem::SetLayerName(int layer, std::string name) { world_.Layers().SetName(layer, std::move(name)); }
void PhysicsSystem::SetLayersCollide(int a, int b, bool collide) { world_.Layers().SetCollides(a, b, collide); }
void PhysicsSystem::SetGravity(Vec3 gravity) { world_.SetGravity(gravity); }
void PhysicsSystem::SetSolverIterations(int iterations) { world_.SetSolverIterations(iterations); }

// --- the step -----------------------------------------------------------------------

void PhysicsSystem::FixedStep(Scene& scene, float dt) {
    using Clock = std::chrono::steady_clock;
    // Runs first so that a joint whose bodies have just arrived already holds during this step.
    ConnectJoints();
    const auto pushed = Clock::now();
    PushPoses(scene);
    const auto begin = Clock::now();
    world_.Step(dt);
    const auto end = Clock::now();
    PullPoses();
    // Adds the push time and the pull time and leaves out the world step between them, which is
    // counted in `seconds`.
    stepStats_.poseSeconds += std::chrono::duration<double>(begin - pushed + (Clock::now() - end)).count();
    stepStats_.seconds += std::chrono::duration<double>(end - begin).count();
    ++stepStats_.steps;
    // Comes after PullPoses, so handlers see the objects where this step left them.
    SendEvents(scene);
}

void PhysicsSystem::PushPoses(const Scene& scene) {
    // By index: a collider that finds itself under another body re-attaches,
    // which changes bodies' lists but not this one.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        PrefetchAhead(colliders_, i);
        colliders_[i]->Sync(world_);
    }
    // Depths change only with parents.
    const uint64_t hierarchy = scene.HierarchyVersion();
    const bool reparented = hierarchy != hierarchySeen_;
    hierarchySeen_ = hierarchy;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchAhead(bodies_, i);
        Body* b = bodies_[i];
        if (const int depth = reparented ? Depth(b->GetTransform()) : b->depth_; depth != b->depth_) {
            b->depth_ = depth;  // re-parented since it entered
            depthsDirty_ = true;
        }
        b->PushPose(world_, hierarchy);
    }
    if (depthsDirty_) {
        // Sorting waits until the loop is over, since moving entries during it would skip some
        // bodies and visit others twice. It is stable, so bodies of equal depth keep their entry
        // order.
        std::stable_sort(bodies_.begin(), bodies_.end(), [](const Body* a, const Body* b) { return a->depth_ < b->depth_; });
        depthsDirty_ = false;
    }
}

void PhysicsSystem::PullPoses() {
    // Here the world's record of each body is wanted too, then the pose it points at.
    constexpr size_t kPoseAhead = 3;
    const size_t n = bodies_.size();
    for (size_t i = 0; i < n; ++i) {
        PrefetchAhead(bodies_, i);
        // The record is asked for six places ahead and its pose three, because the pose is reached
        // through the record.
        if (i + kTransformAhead < n) world_.PrefetchBody(bodies_[i + kTransformAhead]->id_);
        if (i + kPoseAhead < n) world_.PrefetchPose(bodies_[i + kPoseAhead]->id_);
        // A parent written after its child would carry the child away from its simulated pose,
        // hence the depth order of the list.
        bodies_[i]->PullPose(world_);
    }
}

void PhysicsSystem::SendEvents(Scene& scene) {
    // Handlers may switch objects off, which takes their colliders out of
    // the world; the world then skips the events that named them.
    world_.ForEachContactBegin([&](const ContactBegin& e) {
        Collider* self = FromUserData<Collider>(objects_, world_.Collider(e.collider)->UserData());
        Collider* other = FromUserData<Collider>(objects_, world_.Collider(e.otherCollider)->UserData());
        // A collider whose component is gone resolves to null, and the event is dropped.
        if (!self || !other) return;
        Collision c;
        c.otherCollider = other;
        c.otherBody = other->AttachedBody();
        c.otherObject = other->AttachedBody() ? &other->AttachedBody()->Owner() : &other->Owner();
        c.point = e.point;
        c.normal = e.normal;
        c.relativeVelocity = e.relativeVelocity;
        DeliverTo(*self, [&](SceneObject& o) { scene.SendContact(o, c); });
    });
    world_.ForEachTriggerEnter([&](const TriggerEnter& e) {
        Collider* trigger = FromUserData<Collider>(objects_, world_.Collider(e.trigger)->UserData());
        Collider* other = FromUserData<Collider>(objects_, world_.Collider(e.other)->UserData());
        if (!trigger || !other) return;
        TriggerContact t;
        t.otherCollider = other;
        t.otherBody = other->AttachedBody();
        t.otherObject = other->AttachedBody() ? &other->AttachedBody()->Owner() : &other->Owner();
        DeliverTo(*trigger, [&](SceneObject& o) { scene.SendTrigger(o, t); });
    });
    world_.ForEachJointBreak([&](const JointBreak& e) {
        if (DriveJoint* j = FromUserData<DriveJoint>(objects_, world_.Joint(e.joint)->Def().userData)) j->Broke(e);
    });
}

// --- casts --------------------------------------------------------------------------

RayHit PhysicsSystem::ToRayHit(const RaycastHit& hit) const {
    RayHit r;
    r.point = hit.point;
    r.normal = hit.normal;
    r.distance = hit.distance;
    Collider* collider = FromUserData<Collider>(objects_, world_.Collider(hit.collider)->UserData());
    Body* body = hit.body ? FromUserData<Body>(objects_, world_.Body(hit.body)->UserData()) : nullptr;
    r.collider = collider;
    r.body = body;
    if (body) r.object = &body->Owner();
    else if (collider) r.object = &collider->Owner();
    return r;
}

std::optional<RayHit> PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    if (queriesHitTriggers_) {
        if (std::optional<RaycastHit> hit = world_.Raycast(origin, direction, maxDistance, layerMask)) return ToRayHit(*hit);
        return std::nullopt;
    }
    // The world's nearest hit could be a trigger with a solid collider behind it. So all hits are
    // fetched, nearest first, and the first that is not a trigger is returned.
    for (const RaycastHit& hit : world_.RaycastAll(origin, direction, maxDistance, layerMask))
        if (!world_.Collider(hit.collider)->IsTrigger()) return ToRayHit(hit);
    return std::nullopt;
}

std::vector<RayHit> PhysicsSystem::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    std::vector<RayHit> out;
    for (const RaycastHit& hit : world_.RaycastAll(origin, direction, maxDistance, layerMask))
        if (queriesHitTriggers_ || !world_.Collider(hit.collider)->IsTrigger()) out.push_back(ToRayHit(hit));
    return out;
}

} // namespace kb
