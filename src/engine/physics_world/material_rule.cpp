/*
 * Points Bullet's two process-wide material hooks at functions that return the mean of both
 * objects' values, so friction 0.2 against 0.6 gives 0.4, in whichever order Bullet passes the
 * pair.
 */
#include "engine/physics_world/material_rule.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace kb {
namespace {

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

} // namespace

void InstallAveragedMaterialRule() {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

} // namespace kb
