#pragma once
// A Bullet rigid body with the few per-body values our own step applies, kept
// on the body itself so the step's pass over the bodies touches one object.
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace kb {

class SimBody final : public btRigidBody {
public:
    using btRigidBody::btRigidBody;

    float drag = 0.f;
    float angularDrag = 0.f;
    float maxAngularVelocity = 0.f;
    /// Velocities at the start of the current step (contact events report them).
    btVector3 stepStartLinearVelocity{0, 0, 0};
    btVector3 stepStartAngularVelocity{0, 0, 0};

    /// Where the sleeping state is kept, for prefetching it with the pose.
    const void* ActivationStateAddress() const { return &m_activationState1; }
};

} // namespace kb
