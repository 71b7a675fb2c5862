/*
 * Runs one Bullet step and adds the engine's velocity rules through two overrides called inside
 * internalSingleStepSimulation: one records velocities before the solver, the other adjusts them
 * after it, just before poses move.
 */
#include "engine/physics_world/simulation_world.h"

#include "engine/physics_world/sim_body.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

} // namespace

void SimulationWorld::Step(btScalar dt) {
    saveKinematicState(dt);
    applyGravity();
    internalSingleStepSimulation(dt);
    // Gravity went in as a force too; left in place, it would add up from step to step.
    clearForces();
}

void SimulationWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        auto* body = static_cast<SimBody*>(m_nonStaticRigidBodies[i]);
        body->stepStartLinearVelocity = body->getLinearVelocity();
        body->stepStartAngularVelocity = body->getAngularVelocity();
    }
    btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
}

void SimulationWorld::integrateTransforms(btScalar timeStep) {
    nonFinite_ = 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        auto* body = static_cast<SimBody*>(m_nonStaticRigidBodies[i]);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        // Tested before drag and the cap, so a non-finite velocity never reaches the pose; the
        // body stays put this step.
        if (!Finite(v) || !Finite(w)) {
            ++nonFinite_;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        // At dt 0.02, drag 2 keeps 0.96 of v; drag 60 gives -0.2, raised to 0 so the body stops
        // instead of reversing.
        if (body->drag > 0.f) v *= std::max(0.f, 1.f - body->drag * timeStep);
        if (body->angularDrag > 0.f) w *= std::max(0.f, 1.f - body->angularDrag * timeStep);
        const btScalar speed = w.length();
        // A speed of 14 under a cap of 7 scales w by 0.5, keeping its axis.
        if (speed > body->maxAngularVelocity) w *= body->maxAngularVelocity / speed;
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

} // namespace kb
