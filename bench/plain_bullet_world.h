#pragma once
// A Bullet world on Bullet alone, with the drive solver (the drives' rows
// need it) and none of our layer around it: the benchmarks' raw baselines.
#include "engine/physics_world/drive_solver.h"

#include <btBulletDynamicsCommon.h>

namespace kb {

struct PlainBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    DriveSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

} // namespace kb
