#pragma once
// A small lit test level for looking at the renderer: ground and blocks,
// two ragdoll-sized figures, coins, a glowing orb, a gradient sky with fog
// and sky ambient, sun shadows, a spark burst and confetti. Tests render it
// to a screenshot; the render benchmark builds its figures the same way.
#include "engine/render/particle_emitter.h"
#include "engine/render/render_view.h"

#include <memory>
#include <vector>

namespace kb {

class Material;
enum class ShaderKind;

class DemoScene {
public:
    /// Parts in one figure from AddFigure.
    static constexpr int kFigureParts = 11;

    DemoScene();
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    /// Moves the particles on by `dt` seconds; the burst fires on the first step.
    void Advance(float dt);
    /// The frame; it points into this scene and lives as long as it.
    const RenderView& View() const { return view_; }

    /// Appends a ragdoll-sized humanoid of 11 parts (hips, chest, head, upper
    /// and lower arms and legs), hips at `hips`, facing `rotation` * +z, its
    /// arms raised by `armLift` degrees.
    static void AddFigure(std::vector<DrawItem>& items, Vec3 hips, Quat rotation, float armLift, const Material* body,
                          const Material* head);

private:
    Material* Make(ShaderKind shader, Color color);

    std::vector<std::unique_ptr<Material>> materials_;
    ParticleEmitter sparks_;
    ParticleEmitter confetti_;
    RenderView view_;
};

} // namespace kb
