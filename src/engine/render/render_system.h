#pragma once
// The bridge from a scene to a Renderer. Each render pass (after all frame
// updates) it steps the scene's live particle systems by the scaled frame
// delta, then describes the frame afresh from the scene's components:
//   camera       Camera::Main of the scene
//   items        every live MeshRenderer, at its object's world matrix
//   light        the first live DirectionalLight (none: ambient only)
//   environment  RenderEnvironment::InEffect (a live component or Global)
//   particles    every live ParticleSystem with something to draw
// and hands it to the renderer. A scene without a camera shows a black
// screen. The view and its lists are kept between frames, so a steady frame
// allocates nothing here.
//
// Particles are stepped with or without a renderer, so headless runs play
// effects exactly as windowed ones do; those that belong to an effect switch
// (EffectSwitches) only while it is on and the renderer draws pixels, since
// nothing in play reads them. The camera shake moves the drawn view alone.
#include "engine/core/scene_system.h"
#include "engine/render/effect_switches.h"
#include "engine/renderer/environment_settings.h"
#include "engine/renderer/render_view.h"

#include <cstdint>
#include <functional>

namespace kb {

class MeshLibrary;
class Renderer;

class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(Renderer* renderer = nullptr) : renderer_(renderer) {}

    /// The renderer frames go to; null steps particles and draws nothing.
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* GetRenderer() const { return renderer_; }

    void RenderPass(Scene& scene) override;

    /// Only frame `frame` is drawn (the others step their particles and
    /// nothing more): a headless screenshot pays for one frame's drawing.
    /// -1: every frame.
    void SetDrawnFrame(int64_t frame) { drawnFrame_ = frame; }

    /// Fills the interface layer of each frame (drawn over the scene).
    void SetUiBuilder(std::function<void(UiDrawList&)> builder) { uiBuilder_ = std::move(builder); }

    /// Which effects are shown; all until set.
    void SetEffects(const EffectSwitches& effects) { effects_ = effects; }
    const EffectSwitches& Effects() const { return effects_; }

    /// Steps the live particle systems of `scene` by `dt` seconds; those of
    /// an effect switch only when `drawn` and the switch is on.
    void StepParticles(const Scene& scene, float dt, bool drawn) const;
    /// Describes the frame of `scene` as it stands into View(), with meshes
    /// named in `meshes`. False when the scene has no camera.
    bool BuildView(const Scene& scene, const MeshLibrary& meshes);
    /// The frame built last; it points into the scene's components and is
    /// valid until they change.
    const RenderView& View() const { return view_; }

private:
    Renderer* renderer_;
    int64_t drawnFrame_ = -1;
    std::function<void(UiDrawList&)> uiBuilder_;
    RenderView view_;
    EnvironmentSettings environment_;   ///< keeps the frame's sky material alive
    EffectSwitches effects_;
};

} // namespace kb
