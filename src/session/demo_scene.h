#pragma once
// A small lit test level for looking at the renderer, made of scene objects
// and the render components: ground and blocks, three ragdoll-sized
// figures, coins, a glowing orb, a gradient sky with fog and sky ambient,
// sun shadows, a spark burst and confetti. The game shows it until its own
// scenes exist; tests render it to a screenshot; the render benchmarks
// build their figures the same way.
#include "engine/renderer/draw_item.h"

#include <string>
#include <vector>

namespace kb {

class Material;
class MaterialLibrary;
class Scene;
class SceneObject;

class DemoScene {
public:
    /// Parts in one figure from AddFigure.
    static constexpr int kFigureParts = 11;
    /// Name of the level's camera object.
    static constexpr const char* kCameraName = "Main Camera";

    /// Adds the level's materials to `materials` (keeping those it already
    /// has) and the level's objects to `scene`.
    static void Build(Scene& scene, MaterialLibrary& materials);

    /// Appends a ragdoll-sized humanoid of 11 parts (hips, chest, head, upper
    /// and lower arms and legs), hips at `hips`, facing `rotation` * +z, its
    /// arms raised by `armLift` degrees.
    static void AddFigure(std::vector<DrawItem>& items, Vec3 hips, Quat rotation, float armLift, const Material* body,
                          const Material* head);
    /// The same figure as a root object at the hips with one child per part,
    /// drawn with the shared materials named `body` and `head`.
    static SceneObject& AddFigure(Scene& scene, Vec3 hips, Quat rotation, float armLift, const std::string& body,
                                  const std::string& head);
};

} // namespace kb
