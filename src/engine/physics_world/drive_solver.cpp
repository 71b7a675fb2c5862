/*
 * Lets Bullet set up every solver row, then rewrites the rows that belong to a DriveConstraint
 * before iteration starts. The base setup has to run first because it computes the effective mass,
 * right-hand side and owner of each row. Rows of other joints keep Bullet's values.
 */
#include "engine/physics_world/drive_solver.h"

#include "engine/physics_world/drive_constraint.h"

namespace kb {

namespace {
constexpr int kBodies = 512;
constexpr int kContacts = 1024;
// Counts solver rows, not joints: one drive alone may use three.
constexpr int kJointRows = 2048;
} // namespace

DriveSolver::DriveSolver() {
    m_tmpSolverBodyPool.reserve(kBodies);
    m_tmpSolverContactConstraintPool.reserve(kContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
    m_orderTmpConstraintPool.reserve(kContacts);
    m_orderFrictionConstraintPool.reserve(kContacts);
    m_tmpSolverNonContactConstraintPool.reserve(kJointRows);
    m_orderNonContactConstraintPool.reserve(kJointRows);
}

btScalar DriveSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                                                   btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                                                   btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[i];
        // For joint rows Bullet stores the owning constraint in this untyped pointer, which
        // otherwise refers to a contact point.
        const auto* owner = static_cast<const btTypedConstraint*>(row.m_originalContactPoint);
        if (!owner || owner->getConstraintType() != DriveConstraint::kType) continue;
        const btScalar gamma = row.m_cfm;
        const btScalar d = row.m_jacDiagABInv;  // 1/A
        const btScalar soft = d / (1 + gamma * d);  // 1/(A + γ)
        // Bullet has already multiplied the right-hand side by 1/A, so the ratio swaps that factor
        // for 1/(A + γ). With A = 2 and γ = 2, d is 0.5 and soft is 0.25: the right-hand side
        // halves and the cfm becomes 0.5.
        row.m_rhs *= soft / d;
        row.m_cfm = gamma * soft;
        row.m_jacDiagABInv = soft;
    }
    return result;
}

} // namespace kb
