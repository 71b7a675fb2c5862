/*
 * Ties a scene object to a body in the physics world. Enabling creates the world body from the
 * stored settings and gathers the colliders below; disabling destroys it and hands those colliders
 * on. While id_ is set, setters and queries go to the world body, otherwise to the stored fields
 * or the object's transform. Around a world step, PushPose carries the object's changes in and
 * PullPose brings the result back. Both rely on the synced pose and versions to tell outside
 * changes from their own.
 */
#include "engine/physics/body.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_user_data.h"

namespace kb {

// Each Range applies to the field declared just before it. The values reach the world when Enter
// copies them into a BodyDef.
void Body::Declare(Declaration<Body>& d) {
    d.Field("mass", &Body::mass_, "kg")
        .Range(0.001, 1e5)
        .Field("drag", &Body::drag_, "1/s, 0 to 1000: the velocity is scaled by max(0, 1 - drag * dt) each step")
        .Range(0, 1000)
        .Field("angularDrag", &Body::angularDrag_, "1/s, 0 to 1000: the same rule for the angular velocity")
        .Range(0, 1000)
        .Field("useGravity", &Body::useGravity_, "the world's gravity pulls the body")
        .Field("isKinematic", &Body::isKinematic_, "follows its object (or MovePosition), pushes dynamic bodies, is never pushed")
        .Field("freezeRotation", &Body::freezeRotation_, "the simulation never turns the body")
        .Field("solverIterations", &Body::solverIterations_, "1 to 100: solver passes over the joints on this body")
        .Range(1, 100)
        .Field("solverVelocityIterations", &Body::solverVelocityIterations_, "0 to 100: further passes over those joints")
        .Range(0, 100)
        .Field("maxAngularVelocity", &Body::maxAngularVelocity_, "rad/s, 0 to 10000: cap applied every step")
        .Range(0, 1e4)
        .Method("Sleep", &Body::Sleep)
        .Method("WakeUp", &Body::WakeUp);
}

// On either error id_ and system_ stay empty, so the component remains usable but acts only on its
// stored settings.
void Body::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Of(GetScene());
    if (!system) {
        Log::Error("{}: Body: the scene has no PhysicsSystem; the body is not simulated", Owner().Name());
        return;
    }
    // Only a body that holds an id counts, so a second one that is disabled or was refused does
    // not block this one.
    for (const auto& b : Owner().Behaviours())
        if (auto* other = dynamic_cast<const Body*>(b.get()); other && other != this && other->id_) {
            Log::Error("{}: Body: the object already has a body in the world; this one is left out", Owner().Name());
            return;
        }
    system_ = system;
    Enter();
}

// A body that never entered the world has nothing to undo, and Leave relies on system_ being set.
void Body::OnDisable() {
    if (id_) Leave();
}

// Needs system_ set by the caller. Creation comes first, because the collider and joint steps need
// the new id.
void Body::Enter() {
    const Transform& t = GetTransform();
    BodyDef def;
    def.mass = mass_;
    def.drag = drag_;
    def.angularDrag = angularDrag_;
    def.useGravity = useGravity_;
    def.kinematic = isKinematic_;
    def.freezeRotation = freezeRotation_;
    def.solverIterations = solverIterations_;
    def.velocitySolverIterations = solverVelocityIterations_;
    def.maxAngularVelocity = maxAngularVelocity_;
    def.position = t.Position();
    def.rotation = t.Rotation();
    def.userData = ToUserData(*this);
    id_ = system_->World().CreateBody(def);
    if (!id_) {
        Log::Error("{}: Body: left out of the world (its settings were refused)", Owner().Name());
        // Keeps the rule that system_ is set only together with id_.
        system_ = nullptr;
        return;
    }
    // The world body starts at the object's pose; noting it stops the next PushPose from sending
    // the same pose again.
    RememberPose();
    system_->Add(*this);
    // Colliders below that were static or on a body further up are ours now.
    for (Collider* c : Owner().GetBehavioursInChildren<Collider>())
        if (c->system_ && c->body_ != this && c->NearestBody() == this) c->Attach(this);
    // Comes last, when the body has its id and its colliders.
    system_->ConnectJoints();
}

// Undoes Enter. All links to the destroyed body are cleared before any collider is attached
// elsewhere.
void Body::Leave() {
    // Kept in a local because system_ is cleared before the last use.
    PhysicsSystem* system = system_;
    std::vector<Collider*> attached;
    // Taking the list out leaves colliders_ empty, and the loops below run over a list that
    // attaching cannot change.
    attached.swap(colliders_);
    // The world drops the body's colliders and joints with it.
    system->World().DestroyBody(id_);
    id_ = {};
    system_ = nullptr;
    // Requests not yet carried out must not take effect if the body enters again later.
    movePosition_.reset();
    moveRotation_.reset();
    for (Collider* c : attached) {
        // The world has already destroyed these colliders, so their ids are stale.
        c->id_ = {};
        c->body_ = nullptr;
    }
    system->Remove(*this);
    // Colliders that stay go to the next body up, or become static.
    for (Collider* c : attached)
        if (c->StaysActive()) c->Attach(c->NearestBody());
}

// Looks the body up by id on each call instead of keeping a pointer. Null means not simulated, and
// system_ is touched only when id_ is set.
PhysicsBody* Body::Simulated() const { return id_ ? system_->World().Body(id_) : nullptr; }

// Shared path of the setters below. Outside the world the value is just stored, to be judged when
// Enter creates the body. Inside it the value is set and then read back, so the field shows what
// the world really holds: if a mass of -1 is refused while the body has 5, mass_ stays 5.
template <class V>
void Body::Apply(V& field, V value, void (PhysicsBody::*set)(V), V (PhysicsBody::*get)() const) {
    PhysicsBody* b = Simulated();
    if (!b) {
        field = value;
        return;
    }
    (b->*set)(value);
    field = (b->*get)();  // a refused value leaves the old one
}

void Body::SetMass(float kilograms) { Apply(mass_, kilograms, &PhysicsBody::SetMass, &PhysicsBody::Mass); }
void Body::SetDrag(float drag) { Apply(drag_, drag, &PhysicsBody::SetDrag, &PhysicsBody::Drag); }
void Body::SetAngularDrag(float angularDrag) { Apply(angularDrag_, angularDrag, &PhysicsBody::SetAngularDrag, &PhysicsBody::AngularDrag); }
void Body::SetUseGravity(bool useGravity) { Apply(useGravity_, useGravity, &PhysicsBody::SetUseGravity, &PhysicsBody::UseGravity); }
// PushPose and PullPose branch on isKinematic_, so the value read back here also decides which way
// poses flow.
void Body::SetKinematic(bool kinematic) { Apply(isKinematic_, kinematic, &PhysicsBody::SetKinematic, &PhysicsBody::IsKinematic); }
void Body::SetFreezeRotation(bool freeze) { Apply(freezeRotation_, freeze, &PhysicsBody::SetFreezeRotation, &PhysicsBody::FreezeRotation); }
void Body::SetSolverIterations(int iterations) {
    Apply(solverIterations_, iterations, &PhysicsBody::SetSolverIterations, &PhysicsBody::SolverIterations);
}
void Body::SetSolverVelocityIterations(int iterations) {
    Apply(solverVelocityIterations_, iterations, &PhysicsBody::SetVelocitySolverIterations, &PhysicsBody::VelocitySolverIterations);
}
void Body::SetMaxAngularVelocity(float radiansPerSecond) {
    Apply(maxAngularVelocity_, radiansPerSecond, &PhysicsBody::SetMaxAngularVelocity, &PhysicsBody::MaxAngularVelocity);
}

// Velocity is not a stored setting: outside the world it reads as zero, and setting it has no
// effect.
Vec3 Body::Velocity() const {
    const PhysicsBody* b = Simulated();
    return b ? b->Velocity() : Vec3(0.f);
}
void Body::SetVelocity(Vec3 velocity) {
    if (PhysicsBody* b = Simulated()) b->SetVelocity(velocity);
}
Vec3 Body::AngularVelocity() const {
    const PhysicsBody* b = Simulated();
    return b ? b->AngularVelocity() : Vec3(0.f);
}
void Body::SetAngularVelocity(Vec3 angularVelocity) {
    if (PhysicsBody* b = Simulated()) b->SetAngularVelocity(angularVelocity);
}
// A force on a body outside the world is dropped, not saved for later.
void Body::AddForce(Vec3 force, ForceMode mode) {
    if (PhysicsBody* b = Simulated()) b->AddForce(force, mode);
}
void Body::AddTorque(Vec3 torque, ForceMode mode) {
    if (PhysicsBody* b = Simulated()) b->AddTorque(torque, mode);
}
void Body::AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    if (PhysicsBody* b = Simulated()) b->AddForceAtPosition(force, point, mode);
}

// Only records the target; PushPose hands it to the world. A later call before then replaces it.
void Body::MovePosition(Vec3 position) {
    if (id_) movePosition_ = position;
}
void Body::MoveRotation(Quat rotation) {
    // Normalised on entry, so a zero quaternion becomes identity.
    if (id_) moveRotation_ = Normalized(rotation);
}

// Reads the world's pose, which can differ from the object's until PullPose has run.
Vec3 Body::Position() const {
    const PhysicsBody* b = Simulated();
    return b ? b->Position() : GetTransform().Position();
}
Quat Body::Rotation() const {
    const PhysicsBody* b = Simulated();
    return b ? b->Rotation() : GetTransform().Rotation();
}
Vec3 Body::WorldCenterOfMass() const {
    const PhysicsBody* b = Simulated();
    // Without a world body the object's position stands in for the centre of mass.
    return b ? b->CenterOfMass() : GetTransform().Position();
}
bool Body::IsSleeping() const {
    const PhysicsBody* b = Simulated();
    return b && b->IsSleeping();
}
void Body::Sleep() {
    if (PhysicsBody* b = Simulated()) b->Sleep();
}
void Body::WakeUp() {
    if (PhysicsBody* b = Simulated()) b->WakeUp();
}

// Records the object's pose with the two versions it was read at. If both are unchanged the stored
// pose still holds, and working it out again is skipped.
void Body::RememberPose() {
    const Transform& t = GetTransform();
    const uint64_t version = t.ChainVersion(), hierarchy = t.HierarchyVersion();
    if (version == syncedVersion_ && hierarchy == syncedHierarchy_) return;  // still the pose synced
    t.GetPositionAndRotation(syncedPosition_, syncedRotation_);
    syncedVersion_ = version;
    syncedHierarchy_ = hierarchy;
}

// Sends the object's pose to the world if it was changed from outside, or if a move was asked for.
// `hierarchy` is compared with the value stored from HierarchyVersion, so it must be that same
// counter.
void Body::PushPose(PhysicsWorld& world, uint64_t hierarchy) {
    const Transform& t = GetTransform();
    const uint64_t version = t.ChainVersion();
    const bool moveAsked = movePosition_ || moveRotation_;
    // Nothing on the way to the root has changed: the pose is the one synced.
    if (version == syncedVersion_ && hierarchy == syncedHierarchy_ && !moveAsked) return;
    // Noted even when the pose turns out equal, so the next call can stop at the cheap test above.
    syncedVersion_ = version;
    syncedHierarchy_ = hierarchy;
    Vec3 position;
    Quat rotation;
    t.GetPositionAndRotation(position, rotation);
    // A new version does not prove a new pose: an object may be set to where it already is.
    // Sending that would wake a sleeping body for nothing.
    const bool moved = position != syncedPosition_ || rotation != syncedRotation_;
    if (!moved && !moveAsked) return;
    // This is the object's own pose, not the requested one; PullPose fills the missing half of a
    // request from it.
    syncedPosition_ = position;
    syncedRotation_ = rotation;
    // A request for only one half takes the other from the object: after MovePosition alone, the
    // rotation is the object's.
    const Vec3 p = movePosition_.value_or(position);
    const Quat q = moveRotation_.value_or(rotation);
    PhysicsBody* b = world.Body(id_);
    if (!b) return;
    if (isKinematic_) b->MoveKinematic(p, q);
    else b->SetPose(p, q);
}

// Belongs after the step and after PushPose, as it clears the requests PushPose reads.
void Body::PullPose(PhysicsWorld& world) {
    Transform& t = GetTransform();
    if (isKinematic_) {
        // A kinematic body is where its object says, unless it was moved.
        if (!movePosition_ && !moveRotation_) return;
        t.SetPositionAndRotation(movePosition_.value_or(syncedPosition_), moveRotation_.value_or(syncedRotation_));
        // Writing the transform changes its version. Recording it here stops the next PushPose
        // from taking this write for an outside change.
        RememberPose();
    } else {
        // A body asleep after the step was not moved by it: its object
        // already holds the pose (setting a pose wakes a body).
        Vec3 position;
        Quat rotation;
        if (const PhysicsBody* b = world.Body(id_); b && b->GetAwakePose(position, rotation)) {
            t.SetPositionAndRotation(position, rotation, syncedPosition_, syncedRotation_);
            // Read after the write for the same reason: versions from before it would make the
            // body's own motion look like a move by someone else.
            syncedVersion_ = t.ChainVersion();
            syncedHierarchy_ = t.HierarchyVersion();
        } else {
            RememberPose();
        }
    }
    // A request lasts for one step, on dynamic bodies as well. The early return above skips this
    // only when both are already empty.
    movePosition_.reset();
    moveRotation_.reset();
}

} // namespace kb
