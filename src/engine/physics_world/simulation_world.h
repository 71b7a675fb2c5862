#pragma once
// Bullet's discrete world with our step rules built into its single step:
// after the solver and before the positions are integrated, every awake
// dynamic body gets its drag, v·max(0, 1 − drag·dt), and its angular velocity
// cap, so the velocity that moves the body already obeys both. Bullet's own
// damping stays 0. Every body in this world is a SimBody.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace kb {

class SimulationWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// One step of `dt`: the same work as stepSimulation(dt, 0), forces cleared after it.
    void Step(btScalar dt);
    /// Bodies whose velocity turned non-finite in the last step (reset to rest).
    int NonFiniteBodiesLastStep() const { return nonFinite_; }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    int nonFinite_ = 0;
};

} // namespace kb
