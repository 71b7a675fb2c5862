#pragma once
// The 32 collision layers: their names and which pairs of layers collide.
// Layer 0 is "Default" and layer 2 "Ignore Raycast"; the others start unnamed
// and every pair collides until the matrix says otherwise.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kb {

class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    /// What casts test unless told otherwise: every layer but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycast);

    PhysicsLayers();

    /// Names a layer; an empty name clears it. Out-of-range indices log an error.
    void SetName(int layer, std::string name);
    /// The layer's name, empty when unnamed or out of range.
    const std::string& Name(int layer) const;
    /// The index of a named layer, or -1.
    int IndexOf(std::string_view name) const;
    /// The mask of the named layers; an unknown name logs an error and adds nothing.
    uint32_t Mask(std::initializer_list<std::string_view> names) const;

    void SetCollides(int a, int b, bool collides);
    bool Collides(int a, int b) const;
    /// Bit i is set when `layer` collides with layer i.
    uint32_t CollisionMask(int layer) const;

    /// Changes whenever the collision matrix changes, so the world can re-pair.
    uint64_t MatrixVersion() const { return matrixVersion_; }

    static bool IsValid(int layer) { return layer >= 0 && layer < kCount; }

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> masks_;
    uint64_t matrixVersion_ = 0;
};

} // namespace kb
