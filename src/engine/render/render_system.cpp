/*
 * Turns a scene's live components into one view and hands it to the renderer. RenderPass steps the
 * particles, then builds the camera, light, environment, meshes and effects into view_, lets the
 * UI builder add to it, and renders. view_ is reused between frames and holds raw pointers, so
 * what they point to must live until Render returns.
 */
#include "engine/render/render_system.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"
#include "engine/renderer/renderer.h"

namespace kb {

void RenderSystem::RenderPass(Scene& scene) {
    // Stepping comes before the early return, so effects advance in frames that are not drawn.
    StepParticles(scene, scene.GetTime().deltaTime, renderer_ && renderer_->DrawsPixels());
    // A negative drawnFrame_ draws every frame; with 3, just the frame whose count is 3 is drawn.
    if (!renderer_ || (drawnFrame_ >= 0 && scene.GetTime().frameCount != drawnFrame_)) return;
    BuildView(scene, renderer_->Meshes());
    view_.ui.Clear();
    if (uiBuilder_) uiBuilder_(view_.ui);
    renderer_->Render(view_);
}

void RenderSystem::StepParticles(const Scene& scene, float dt, bool drawn) const {
    ParticleSystem::Live(scene).ForEach([&](ParticleSystem& p) {
        // An effect without a switch is stepped even when no pixels are drawn; one with a switch
        // needs both pixels and the switch on.
        if (p.effect.empty() || (drawn && effects_.On(p.effect))) p.Simulate(dt);
    });
}

bool RenderSystem::BuildView(const Scene& scene, const MeshLibrary& meshes) {
    view_.items.clear();
    view_.particles.clear();
    Camera* camera = Camera::Main(scene);
    if (!camera) {
        // RenderPass ignores the false returned here and still renders, so a scene without a
        // camera shows the UI over black.
        view_.camera = CameraView{.clear = CameraClear::SolidColor, .background = Color(0.f, 0.f, 0.f, 1.f)};
        view_.light.enabled = false;
        view_.sky = nullptr;
        environment_.sky.reset();
        return false;
    }
    view_.camera = camera->View();
    view_.time = scene.GetTime().time;
    if (effects_.On("cameraShake")) view_.camera.position += camera->ShakeOffset(scene.GetTime().unscaledTime);

    DirectionalLight* light = DirectionalLight::First(scene);
    view_.light = light ? light->View() : LightView{};
    view_.light.enabled = light != nullptr;

    // Kept in a member because view_.sky is a raw pointer into it; a local copy could let the sky
    // material go before Render.
    environment_ = RenderEnvironment::InEffect(scene);
    view_.light.color = view_.light.color * environment_.sun.tint;
    view_.light.intensity *= environment_.sun.intensity;
    view_.fog = environment_.fog;
    view_.ambient = environment_.ambient;
    view_.sky = environment_.sky.get();
    view_.outline = environment_.outline;

    MeshRenderer::Live(scene).ForEach([&](MeshRenderer& r) {
        MeshId mesh = r.ResolveMesh(meshes);
        const Material* material = r.DrawnMaterial();
        // Both lookups run before this test, so a renderer lacking mesh and material reports both.
        if (!mesh || !material) return;
        const glm::mat4 world = r.GetTransform().LocalToWorld();
        const MeshRenderer::Repeat repeat = r.RepeatAt(world);
        view_.items.push_back(DrawItem{mesh, material, world, r.castShadows, r.receiveShadows, repeat.copies, repeat.alongY});
    });
    ParticleSystem::Live(scene).ForEach([&](ParticleSystem& p) {
        // IsAlive is false while no emitter exists, so the Emitter call here does not build one.
        if (p.IsAlive() && effects_.On(p.effect)) view_.particles.push_back(&p.Emitter());
    });
    return true;
}

} // namespace kb
