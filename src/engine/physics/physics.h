#pragma once
// Static access to the physics of the scene being run (Scene::Current()),
// for game code that casts rays or builds layer masks. Without a current
// scene or without a PhysicsSystem in it, each call logs an error and finds
// nothing.
#include "engine/physics/physics_system.h"

namespace kb {

class Physics {
public:
    /// The nearest hit within maxDistance on the layers of `layerMask`; false
    /// (and `hit` untouched) when nothing is hit.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& hit);
    /// Whether anything is hit.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kPhysicsInfinity,
                        uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    static std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kPhysicsInfinity,
                                          uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// The mask of the named layers; an unknown name logs an error and adds nothing.
    static uint32_t LayerMask(std::initializer_list<std::string_view> names);
    /// The index of a named layer, or -1.
    static int NameToLayer(std::string_view name);

private:
    static PhysicsSystem* Current(const char* op);
};

} // namespace kb
