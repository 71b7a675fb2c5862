#pragma once
// A copy of a physics world's Bullet objects on Bullet alone: every body
// (mass, inertia, pose, velocities, factors, materials, filters), every
// static and trigger object, and every joint's constraints (the 6-DoF
// limits and the drive, with their solver passes), stepped by a plain
// btDiscreteDynamicsWorld with the drive solver and none of our layer's
// work around the step. The shapes are the source's: it must outlive the copy.
// Every copied body is kept awake, as a crowd of chasing enemies is.
#include "plain_bullet_world.h"

#include <memory>
#include <vector>

namespace kb {

class BulletWorldCopy {
public:
    explicit BulletWorldCopy(const btDiscreteDynamicsWorld& source);
    ~BulletWorldCopy();
    BulletWorldCopy(const BulletWorldCopy&) = delete;
    BulletWorldCopy& operator=(const BulletWorldCopy&) = delete;

    void Step(float dt) { bullet_.world.stepSimulation(dt, 0); }
    int Bodies() const { return int(bodies_.size()); }
    int Constraints() const { return int(constraints_.size()); }

private:
    PlainBulletWorld bullet_;
    btDiscreteDynamicsWorld& world_ = bullet_.world;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
};

} // namespace kb
