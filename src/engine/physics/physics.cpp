/*
 * Forwards static calls to the PhysicsSystem of the current scene. Each call looks the system up
 * again through Current, so no pointer outlives a scene change. Without a system, Current logs the
 * name of the call and the caller returns its own empty answer: false, no hits, mask 0 or layer
 * -1.
 */
#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace kb {

PhysicsSystem* Physics::Current(const char* op) {
    Scene* scene = Scene::Current();
    // A missing scene and a scene without the system both end as null, so callers have one case to
    // test.
    PhysicsSystem* system = scene ? PhysicsSystem::Of(*scene) : nullptr;
    if (!system) Log::Error("Physics::{}: no running scene has a PhysicsSystem", op);
    return system;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RayHit& hit) {
    PhysicsSystem* system = Current("Raycast");
    if (!system) return false;
    std::optional<RayHit> found = system->Raycast(origin, direction, maxDistance, layerMask);
    if (!found) return false;
    hit = *found;
    return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    PhysicsSystem* system = Current("Raycast");
    return system && system->Raycast(origin, direction, maxDistance, layerMask).has_value();
}

std::vector<RayHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    PhysicsSystem* system = Current("RaycastAll");
    return system ? system->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RayHit>{};
}

uint32_t Physics::LayerMask(std::initializer_list<std::string_view> names) {
    PhysicsSystem* system = Current("LayerMask");
    return system ? system->LayerMask(names) : 0u;
}

int Physics::NameToLayer(std::string_view name) {
    PhysicsSystem* system = Current("NameToLayer");
    return system ? system->NameToLayer(name) : -1;
}

} // namespace kb
