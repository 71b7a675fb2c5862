#include "headless_scene_fixture.h"

#include "engine/render/directional_light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"

namespace kb {
namespace {

using RenderSystemTest = HeadlessSceneFixture;

TEST_F(RenderSystemTest, ASceneWithoutACameraShowsABlackScreen) {
    AddShape();
    Frames(1);
    EXPECT_TRUE(View().items.empty());
    EXPECT_EQ(View().camera.clear, CameraClear::SolidColor);
    EXPECT_EQ(View().camera.background, Color(0.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(View().sky, nullptr);
    EXPECT_EQ(app_.GetRenderer()->Stats().itemsDrawn, 0);

    Camera& camera = AddCamera("Camera");
    Frames(1);
    EXPECT_EQ(View().items.size(), 1u);
    EXPECT_EQ(View().camera.position, camera.View().position);
    EXPECT_EQ(app_.GetRenderer()->Stats().itemsDrawn, 1);   // the null renderer counts what it was given
}

TEST(HeadlessRun, DescribesNoFrameToDraw) {
    AppOptions options;
    options.headless = true;
    options.savePath = ":memory:";
    options.screenWidth = 300;
    App app(options);
    ASSERT_TRUE(app.Prepare());
    EXPECT_EQ(app.Rendering().GetRenderer(), nullptr);
    app.GetScene().CreateObject("Camera").AddBehaviour<Camera>();
    app.GetScene().CreateObject("Box").AddBehaviour<MeshRenderer>()->mesh = "box";
    app.Step(0.02f);
    EXPECT_TRUE(app.Rendering().View().items.empty());
    EXPECT_EQ(app.GetRenderer()->Stats().itemsDrawn, 0);
    // The camera's screen queries still answer.
    EXPECT_EQ(app.GetRenderer()->Width(), 300);
}

TEST_F(RenderSystemTest, TheSunIsTheFirstLiveLightElseThereIsNone) {
    AddCamera("Camera");
    Frames(1);
    EXPECT_FALSE(View().light.enabled);

    SceneObject& first = GetScene().CreateObject("Sun");
    first.GetTransform().SetRotation(Euler(90, 0, 0));
    auto* sun = first.AddBehaviour<DirectionalLight>();
    sun->color = Color(1.f, 0.5f, 0.f, 1.f);
    sun->intensity = 2.f;
    sun->shadows = false;
    sun->shadowStrength = 0.25f;
    sun->shadowDistance = 12.f;
    auto* moon = GetScene().CreateObject("Moon").AddBehaviour<DirectionalLight>();
    Frames(1);
    const LightView& light = View().light;
    EXPECT_TRUE(light.enabled);
    EXPECT_LT(glm::length(light.Direction() - Vec3(0, -1, 0)), 1e-5f);
    EXPECT_EQ(light.color, Color(1.f, 0.5f, 0.f, 1.f));
    EXPECT_EQ(light.intensity, 2.f);
    EXPECT_FALSE(light.shadows);
    EXPECT_EQ(light.shadowStrength, 0.25f);
    EXPECT_EQ(light.shadowDistance, 12.f);

    first.SetActive(false);
    Frames(1);
    EXPECT_TRUE(View().light.enabled);
    EXPECT_EQ(View().light.intensity, moon->intensity);
    // Enabled again, the sun is first again: creation order, not enable order.
    first.SetActive(true);
    Frames(1);
    EXPECT_EQ(View().light.intensity, 2.f);
}

TEST_F(RenderSystemTest, AnEnvironmentOverrideTintsAndDimsTheSunUntilTheDefaultIsBack) {
    AddCamera("Camera");
    auto* sun = GetScene().CreateObject("Sun").AddBehaviour<DirectionalLight>();
    sun->color = Color(1.f, 0.8f, 0.6f, 1.f);
    sun->intensity = 0.9f;
    RenderEnvironment::Override(GetScene()).sun = SunSettings{Color(0.5f, 0.5f, 1.f, 1.f), 0.5f};
    Frames(1);
    EXPECT_EQ(View().light.color, Color(0.5f, 0.4f, 0.6f, 1.f));
    EXPECT_FLOAT_EQ(View().light.intensity, 0.45f);
    EXPECT_EQ(sun->intensity, 0.9f) << "the light itself is left as the scene made it";

    RenderEnvironment::RestoreDefault();
    Frames(1);
    EXPECT_EQ(View().light.color, sun->color);
    EXPECT_FLOAT_EQ(View().light.intensity, 0.9f);
}

TEST_F(RenderSystemTest, EffectsAreInTheFrameWhileTheyHaveParticles) {
    AddCamera("Camera");
    auto* effect = GetScene().CreateObject("Pop").AddBehaviour<ParticleSystem>();
    effect->settings.looping = false;
    effect->settings.duration = 0.05f;
    effect->settings.rateOverTime = 0.f;
    effect->settings.bursts = {{0.f, 3}};
    effect->settings.startLifetime = 0.1f;
    Frames(1);
    ASSERT_EQ(View().particles.size(), 1u);
    EXPECT_EQ(View().particles[0], &effect->Emitter());
    EXPECT_EQ(app_.GetRenderer()->Stats().particles, 3);
    Frames(10);
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_TRUE(View().particles.empty());
}

TEST_F(RenderSystemTest, OnlyTheSystemsOwnSceneIsDrawn) {
    AddCamera("Camera");
    AddShape();
    Scene other;
    other.CreateObject("Camera").AddBehaviour<Camera>();
    for (int i = 0; i < 2; ++i) {
        auto* stranger = other.CreateObject("Box").AddBehaviour<MeshRenderer>();
        stranger->mesh = "sphere";
        stranger->material = "red";
    }
    RenderSystem rendering;
    ASSERT_TRUE(rendering.BuildView(other, app_.GetRenderer()->Meshes()));
    EXPECT_EQ(rendering.View().items.size(), 2u);
    Frames(1);
    ASSERT_EQ(View().items.size(), 1u);
    EXPECT_EQ(View().items[0].mesh, MeshLibrary::kBox);
}

} // namespace
} // namespace kb
