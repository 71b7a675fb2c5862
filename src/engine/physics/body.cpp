#include "engine/physics/body.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_user_data.h"

namespace kb {

void Body::Declare(Declaration<Body>& d) {
    d.Field("mass", &Body::mass_, "kg, > 0")
        .Field("drag", &Body::drag_, "1/s, >= 0: the velocity is scaled by max(0, 1 - drag * dt) each step")
        .Field("angularDrag", &Body::angularDrag_, "1/s, >= 0: the same rule for the angular velocity")
        .Field("useGravity", &Body::useGravity_, "the world's gravity pulls the body")
        .Field("isKinematic", &Body::isKinematic_, "follows its object (or MovePosition), pushes dynamic bodies, is never pushed")
        .Field("freezeRotation", &Body::freezeRotation_, "the simulation never turns the body")
        .Field("solverIterations", &Body::solverIterations_, ">= 1: solver passes over the joints on this body")
        .Field("solverVelocityIterations", &Body::solverVelocityIterations_, ">= 0: further passes over those joints")
        .Field("maxAngularVelocity", &Body::maxAngularVelocity_, "rad/s, >= 0: cap applied every step")
        .Method("WakeUp", &Body::WakeUp);
}

void Body::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Of(GetScene());
    if (!system) {
        Log::Error("{}: Body: the scene has no PhysicsSystem; the body is not simulated", Owner().Name());
        return;
    }
    for (const auto& b : Owner().Behaviours())
        if (auto* other = dynamic_cast<const Body*>(b.get()); other && other != this && other->id_) {
            Log::Error("{}: Body: the object already has a body in the world; this one is left out", Owner().Name());
            return;
        }
    system_ = system;
    Enter();
}

void Body::OnDisable() {
    if (id_) Leave();
}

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
        system_ = nullptr;
        return;
    }
    RememberPose();
    system_->Add(*this);
    // Colliders below that were static or on a body further up are ours now.
    for (Collider* c : Owner().GetBehavioursInChildren<Collider>())
        if (c->system_ && c->body_ != this && c->NearestBody() == this) c->Attach(this);
    system_->ConnectJoints();
}

void Body::Leave() {
    PhysicsSystem* system = system_;
    std::vector<Collider*> attached;
    attached.swap(colliders_);
    // The world drops the body's colliders and joints with it.
    system->World().DestroyBody(id_);
    id_ = {};
    system_ = nullptr;
    movePosition_.reset();
    moveRotation_.reset();
    for (Collider* c : attached) {
        c->id_ = {};
        c->body_ = nullptr;
    }
    system->Remove(*this);
    // Colliders that stay go to the next body up, or become static.
    for (Collider* c : attached)
        if (c->StaysActive()) c->Attach(c->NearestBody());
}

PhysicsWorld* Body::World() const { return id_ ? &system_->World() : nullptr; }

template <class V>
void Body::Apply(V& field, V value, void (PhysicsWorld::*set)(BodyId, V), V (PhysicsWorld::*get)(BodyId) const) {
    PhysicsWorld* w = World();
    if (!w) {
        field = value;
        return;
    }
    (w->*set)(id_, value);
    field = (w->*get)(id_);  // a refused value leaves the old one
}

void Body::SetMass(float kilograms) { Apply(mass_, kilograms, &PhysicsWorld::SetMass, &PhysicsWorld::GetMass); }
void Body::SetDrag(float drag) { Apply(drag_, drag, &PhysicsWorld::SetDrag, &PhysicsWorld::GetDrag); }
void Body::SetAngularDrag(float angularDrag) { Apply(angularDrag_, angularDrag, &PhysicsWorld::SetAngularDrag, &PhysicsWorld::GetAngularDrag); }
void Body::SetUseGravity(bool useGravity) { Apply(useGravity_, useGravity, &PhysicsWorld::SetUseGravity, &PhysicsWorld::GetUseGravity); }
void Body::SetKinematic(bool kinematic) { Apply(isKinematic_, kinematic, &PhysicsWorld::SetKinematic, &PhysicsWorld::IsKinematic); }
void Body::SetFreezeRotation(bool freeze) { Apply(freezeRotation_, freeze, &PhysicsWorld::SetFreezeRotation, &PhysicsWorld::GetFreezeRotation); }
void Body::SetSolverIterations(int iterations) {
    Apply(solverIterations_, iterations, &PhysicsWorld::SetSolverIterations, &PhysicsWorld::GetSolverIterations);
}
void Body::SetSolverVelocityIterations(int iterations) {
    Apply(solverVelocityIterations_, iterations, &PhysicsWorld::SetVelocitySolverIterations, &PhysicsWorld::GetVelocitySolverIterations);
}
void Body::SetMaxAngularVelocity(float radiansPerSecond) {
    Apply(maxAngularVelocity_, radiansPerSecond, &PhysicsWorld::SetMaxAngularVelocity, &PhysicsWorld::GetMaxAngularVelocity);
}

Vec3 Body::Velocity() const { return id_ ? World()->GetVelocity(id_) : Vec3(0.f); }
void Body::SetVelocity(Vec3 velocity) {
    if (PhysicsWorld* w = World()) w->SetVelocity(id_, velocity);
}
Vec3 Body::AngularVelocity() const { return id_ ? World()->GetAngularVelocity(id_) : Vec3(0.f); }
void Body::SetAngularVelocity(Vec3 angularVelocity) {
    if (PhysicsWorld* w = World()) w->SetAngularVelocity(id_, angularVelocity);
}
void Body::AddForce(Vec3 force, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForce(id_, force, mode);
}
void Body::AddTorque(Vec3 torque, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddTorque(id_, torque, mode);
}
void Body::AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForceAtPosition(id_, force, point, mode);
}

void Body::MovePosition(Vec3 position) {
    if (id_) movePosition_ = position;
}
void Body::MoveRotation(Quat rotation) {
    if (id_) moveRotation_ = Normalized(rotation);
}

Vec3 Body::Position() const { return id_ ? World()->GetPosition(id_) : GetTransform().Position(); }
Quat Body::Rotation() const { return id_ ? World()->GetRotation(id_) : GetTransform().Rotation(); }
Vec3 Body::WorldCenterOfMass() const { return id_ ? World()->GetCenterOfMass(id_) : GetTransform().Position(); }
bool Body::IsSleeping() const { return id_ && World()->IsSleeping(id_); }
void Body::WakeUp() {
    if (PhysicsWorld* w = World()) w->WakeUp(id_);
}

void Body::RememberPose() {
    const Transform& t = GetTransform();
    syncedPosition_ = t.Position();
    syncedRotation_ = t.Rotation();
}

void Body::PushPose(PhysicsWorld& world) {
    const Transform& t = GetTransform();
    const Vec3 position = t.Position();
    const Quat rotation = t.Rotation();
    const bool moved = position != syncedPosition_ || rotation != syncedRotation_;
    if (!moved && !movePosition_ && !moveRotation_) return;
    syncedPosition_ = position;
    syncedRotation_ = rotation;
    const Vec3 p = movePosition_.value_or(position);
    const Quat q = moveRotation_.value_or(rotation);
    if (isKinematic_) world.MoveKinematic(id_, p, q);
    else world.SetPose(id_, p, q);
}

void Body::PullPose(PhysicsWorld& world) {
    Transform& t = GetTransform();
    if (isKinematic_) {
        // A kinematic body is where its object says, unless it was moved.
        if (!movePosition_ && !moveRotation_) return;
        t.SetPositionAndRotation(movePosition_.value_or(syncedPosition_), moveRotation_.value_or(syncedRotation_));
    } else {
        t.SetPositionAndRotation(world.GetPosition(id_), world.GetRotation(id_));
    }
    movePosition_.reset();
    moveRotation_.reset();
    RememberPose();
}

} // namespace kb
