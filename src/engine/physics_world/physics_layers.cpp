/*
 * Keeps the layer names and a symmetric collision matrix stored as one 32-bit mask per layer.
 * Names resolve to indices, and indices to bits of a mask. Changes to the matrix raise a version
 * number that users of the matrix can compare with the one they last saw.
 */
#include "engine/physics_world/physics_layers.h"

#include "engine/core/log.h"

#include <utility>

namespace kb {

PhysicsLayers::PhysicsLayers() {
    names_[kDefault] = "Default";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    masks_.fill(kAllLayers);
}

void PhysicsLayers::SetName(int layer, std::string name) {
    if (!IsValid(layer)) {
        Log::Error("physics: layer {} is out of range 0..{}", layer, kCount - 1);
        return;
    }
    names_[layer] = std::move(name);
}

const std::string& PhysicsLayers::Name(int layer) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return IsValid(layer) ? names_[layer] : none;
}

int PhysicsLayers::IndexOf(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    // When two layers share a name, the lower index wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

uint32_t PhysicsLayers::Mask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = IndexOf(name);
        if (layer < 0) {
            Log::Error("physics: unknown layer name \"{}\" in a layer mask", name);
            continue;
        }
        // "Default" and "Ignore Raycast" give 1 | 4 = 5.
        mask |= 1u << layer;
    }
    return mask;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    if (!IsValid(a) || !IsValid(b)) {
        Log::Error("physics: layer pair ({}, {}) is out of range 0..{}", a, b, kCount - 1);
        return;
    }
    const uint32_t oldA = masks_[a], oldB = masks_[b];
    if (collides) {
        // Both masks are written so that Collides(a, b) equals Collides(b, a).
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
    // Setting a pair to the state it already has leaves the version alone and so triggers no
    // needless re-pairing.
    if (masks_[a] != oldA || masks_[b] != oldB) ++matrixVersion_;
}

bool PhysicsLayers::Collides(int a, int b) const {
    // The range checks come first, as they guard both the array index and the shift.
    return IsValid(a) && IsValid(b) && (masks_[a] >> b & 1u);
}

uint32_t PhysicsLayers::CollisionMask(int layer) const { return IsValid(layer) ? masks_[layer] : 0u; }

} // namespace kb
