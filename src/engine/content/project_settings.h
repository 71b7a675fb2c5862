#pragma once
// The project's settings (content/settings.yaml): layer names, which layers
// collide, the tags, and the physics defaults. Plain data; the content
// loader checks objects' tags and layers against it and the physics world
// is configured from it.
//
// settings.yaml (every key optional; the defaults are those below):
//
//   layers:               # layer index (0..31): name. Layer 0 is "Default"
//     0: Default          # and layer 2 "Ignore Raycast" (the default cast
//     2: Ignore Raycast   # mask leaves it out). A list of up to 32 names
//     8: Player           # (index = position, "" for unnamed) works too.
//   ignoreCollisions:     # pairs of layers whose colliders pass through
//     - [Player, Bullet]  # each other; every other pair collides
//   tags: [Player, Enemy] # "Untagged" is always a tag
//   fixedStep: 0.02       # seconds of game time per physics step, 0.001 to 0.1
//   gravity: [0, -9.81, 0]
//   solverIterations: 10  # constraint solver iterations per step, 1 to 100
//   queriesHitTriggers: true  # ray casts report trigger colliders
//   startScene: startup   # the scene the game opens with; none when absent
//   effects:              # which effects are shown (EffectSwitches), each true
//     confetti: false     # unless switched off
#include "engine/content/diagnostics.h"
#include "engine/math/rotation.h"
#include "engine/render/effect_switches.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class YamlNode;

struct ProjectSettings {
    static constexpr int kLayerCount = 32;
    static constexpr float kMinFixedStep = 0.001f;
    static constexpr float kMaxFixedStep = 0.1f;
    static constexpr int kMaxSolverIterations = 100;
    static constexpr double kMaxGravity = 1000;  ///< m/s², each component either way
    static constexpr int kDefaultLayer = 0;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::string_view kUntagged = "Untagged";

    std::array<std::string, kLayerCount> layers = {"Default", "", "Ignore Raycast"};
    /// Bit j of collisionMasks[i]: layers i and j collide (kept symmetric).
    std::array<uint32_t, kLayerCount> collisionMasks = AllLayers();
    std::vector<std::string> tags = {std::string(kUntagged)};
    float fixedStep = 0.02f;
    Vec3 gravity{0.f, -9.81f, 0.f};
    int solverIterations = 10;
    bool queriesHitTriggers = true;
    std::string startScene;
    EffectSwitches effects;

    /// The index of the named layer, or -1.
    int LayerIndex(std::string_view name) const;
    bool HasTag(std::string_view tag) const;
    bool LayersCollide(int a, int b) const;
    /// Every layer but "Ignore Raycast".
    uint32_t DefaultCastMask() const { return ~(1u << kIgnoreRaycastLayer); }

    /// Reads settings from a file's text; faults go to `out` and the
    /// settings read so far are kept (defaults elsewhere).
    static ProjectSettings Read(std::string_view text, const std::string& file, Diagnostics& out);
    /// Reads `path`; a missing file is a fault.
    static ProjectSettings Load(const std::filesystem::path& path, Diagnostics& out);

private:
    static std::array<uint32_t, kLayerCount> AllLayers() {
        std::array<uint32_t, kLayerCount> m;
        m.fill(~0u);
        return m;
    }
};

} // namespace kb
