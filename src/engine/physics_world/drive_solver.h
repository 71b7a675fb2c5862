#pragma once
// Bullet's sequential impulse solver with one addition for DriveConstraint
// rows: their compliance goes into the row's effective mass.
//
// Bullet updates a row as Δλ = (rhs − J·v)/A − cfm·λ with A = J·M⁻¹·Jᵀ, a
// Gauss-Seidel step that over-relaxes once cfm reaches 1 and diverges past 2,
// which soft drives (small k and c) do. Solving the soft row exactly,
// Δλ = (rhs − J·v − γ·λ)/(A + γ), converges at any compliance γ, so the
// drive is an exact implicit spring-damper at every gain. Drive rows carry γ
// in their cfm slot; this rescales them after Bullet's setup.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace kb {

class DriveSolver final : public btSequentialImpulseConstraintSolver {
public:
    /// Makes room for a busy level's solver work up front (bodies, contacts
    /// and their friction rows, joint rows), so that a step reaching a new
    /// high does not grow Bullet's arrays mid-play; past it they still grow.
    DriveSolver();

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
};

} // namespace kb
