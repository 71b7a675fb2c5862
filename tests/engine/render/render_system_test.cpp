/*
 * Checks how the render system turns a scene into the view handed to the renderer: camera, draw
 * items, sun, particle effects, camera shake and repeated meshes. Most of the work runs through
 * the headless fixture, where Frames steps the app and View() gives the last view built. A null
 * renderer stands at the end and counts what it is given without drawing pixels. Scene components
 * are the source and the view is derived from them, so tints and shakes must show in the view and
 * leave the components as they were.
 */
#include "headless_scene_fixture.h"

#include "engine/render/directional_light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"

namespace kb {
namespace {

using RenderSystemTest = HeadlessSceneFixture;

TEST_F(RenderSystemTest, ASceneWithoutACameraShowsABlackScreen) {
    // Something drawable must be in the scene, or the empty item list would prove nothing about
    // the missing camera.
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
    // In a headless run the render system gets no renderer and builds no view, yet the app itself
    // still has one. That is why the camera and box below lead to no items while the width can
    // still be asked for.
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
    // Pitched by 90 degrees, the light's forward points straight down, which is the direction
    // expected in the view.
    first.GetTransform().SetRotation(Euler(90, 0, 0));
    auto* sun = first.AddBehaviour<DirectionalLight>();
    sun->color = Color(1.f, 0.5f, 0.f, 1.f);
    sun->intensity = 2.f;
    sun->shadows = false;
    sun->shadowStrength = 0.25f;
    sun->shadowDistance = 12.f;
    // Keeps its default values, so the sun's intensity of 2 tells the two lights apart.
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

    // Taking the owner out of play is enough for the light to count as not live, and the next one
    // made takes over.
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
    // The override multiplies the light and does not replace it: (1, 0.8, 0.6) x (0.5, 0.5, 1) =
    // (0.5, 0.4, 0.6), and 0.9 x 0.5 = 0.45.
    RenderEnvironment::Override(GetScene()).sun = SunSettings{Color(0.5f, 0.5f, 1.f, 1.f), 0.5f};
    Frames(1);
    EXPECT_EQ(View().light.color, Color(0.5f, 0.4f, 0.6f, 1.f));
    EXPECT_FLOAT_EQ(View().light.intensity, 0.45f);
    EXPECT_EQ(sun->intensity, 0.9f) << "the light itself is left as the scene made it";

    RenderEnvironment::RestoreDefault(GetScene());
    Frames(1);
    EXPECT_EQ(View().light.color, sun->color);
    EXPECT_FLOAT_EQ(View().light.intensity, 0.9f);
}

TEST_F(RenderSystemTest, EffectsAreInTheFrameWhileTheyHaveParticles) {
    AddCamera("Camera");
    auto* effect = GetScene().CreateObject("Pop").AddBehaviour<ParticleSystem>();
    // The settings are filled in after the behaviour is added but before the first frame, in time
    // for the burst at 0.
    effect->settings.looping = false;
    effect->settings.duration = 0.05f;
    effect->settings.rateOverTime = 0.f;
    effect->settings.bursts = {{0.f, 3}};
    effect->settings.startLifetime = 0.1f;
    Frames(1);
    ASSERT_EQ(View().particles.size(), 1u);
    // The view points at the component's own emitter instead of copying it, so the emitter must
    // live as long as the view is in use.
    EXPECT_EQ(View().particles[0], &effect->Emitter());
    EXPECT_EQ(app_.GetRenderer()->Stats().particles, 3);
    // Long enough for the 0.1 s lifetime to run out. With emission over as well, the effect drops
    // out of the view by itself.
    Frames(10);
    EXPECT_FALSE(effect->IsAlive());
    EXPECT_TRUE(View().particles.empty());
}

TEST_F(RenderSystemTest, AnEffectOfASwitchIsNotSteppedWhileNothingIsDrawn) {
    AddCamera("Camera");
    // At 100 particles per second even a short step gives birth to some, so a count of zero means
    // that the emitter was not stepped.
    auto make = [&](const char* name, const char* effect) {
        auto* p = GetScene().CreateObject(name).AddBehaviour<ParticleSystem>();
        p->effect = effect;
        p->settings.rateOverTime = 100.f;
        return p;
    };
    ParticleSystem* plain = make("Plain", "");
    ParticleSystem* trail = make("Trail", "trail");
    Frames(3);
    // The null renderer draws no pixels: only the effect of no switch runs.
    EXPECT_GT(plain->Emitter().ParticleCount(), 0);
    EXPECT_EQ(trail->Emitter().ParticleCount(), 0);
    ASSERT_EQ(View().particles.size(), 2u);   // both playing, one with nothing to draw

    EffectSwitches off;
    off.on[static_cast<std::size_t>(EffectSwitches::IndexOf("trail"))] = false;
    app_.Rendering().SetEffects(off);
    // Steps the particles by hand with the last argument saying that the frame is drawn, since the
    // null renderer alone would keep the trail from being stepped.
    app_.Rendering().StepParticles(GetScene(), 0.05f, true);
    EXPECT_EQ(trail->Emitter().ParticleCount(), 0) << "a switched-off effect is not stepped even when drawn";
    // Default switches leave the trail on, so only now are both conditions met: 0.05 s at 100/s is
    // about five particles.
    app_.Rendering().SetEffects({});
    app_.Rendering().StepParticles(GetScene(), 0.05f, true);
    EXPECT_GT(trail->Emitter().ParticleCount(), 0);
}

TEST_F(RenderSystemTest, AShakeMovesTheDrawnViewOnlyAndFadesOut) {
    Camera& camera = AddCamera("Camera");
    Frames(1);
    // Taken before the shake as the resting place that the later checks compare with.
    const Vec3 still = camera.View().position;
    camera.Shake(0.5f, 0.2f);
    Frames(1);
    EXPECT_EQ(camera.View().position, still) << "the camera itself keeps its place";
    const float moved = glm::length(View().camera.position - still);
    EXPECT_GT(moved, 0.f);
    // The strength of 0.5 is the farthest the view may be pushed from its place.
    EXPECT_LE(moved, 0.5f);
    camera.Shake(0.01f, 1.f);   // weaker: does not cut the stronger one short
    // Rounds up to a little over 0.25 s, past the 0.2 s of the strong shake but well within the 1
    // s of the weak one. A still view therefore shows that the weak shake was dropped and not kept
    // for later.
    Frames(int(0.25f / kDt) + 1);
    EXPECT_EQ(View().camera.position, still);
    EffectSwitches off;
    off.on[static_cast<std::size_t>(EffectSwitches::IndexOf("cameraShake"))] = false;
    app_.Rendering().SetEffects(off);
    camera.Shake(0.5f, 0.2f);
    Frames(1);
    EXPECT_EQ(View().camera.position, still) << "switched off, the view never shakes";
}

TEST_F(RenderSystemTest, OnlyTheSystemsOwnSceneIsDrawn) {
    AddCamera("Camera");
    AddShape();
    Scene other;
    Materials().Serve(other);
    other.CreateObject("Camera").AddBehaviour<Camera>();
    // Two spheres against the single box of the fixture's scene, so a mix-up would show in the
    // item count as well as in the mesh.
    for (int i = 0; i < 2; ++i) {
        auto* stranger = other.CreateObject("Box").AddBehaviour<MeshRenderer>();
        stranger->mesh = "sphere";
        stranger->material = "red";
    }
    RenderSystem rendering;
    // A second render system can build a view of any scene it is given; it only borrows the mesh
    // library of the app's renderer.
    ASSERT_TRUE(rendering.BuildView(other, app_.GetRenderer()->Meshes()));
    EXPECT_EQ(rendering.View().items.size(), 2u);
    Frames(1);
    ASSERT_EQ(View().items.size(), 1u);
    EXPECT_EQ(View().items[0].mesh, MeshLibrary::kBox);
}

// A repeated mesh is one draw item whose copies lie side by side filling
// the object's box along its longer side of x and y.
TEST_F(RenderSystemTest, ARepeatedMeshFillsItsObjectWithCopies) {
    AddCamera("Camera");
    MeshRenderer& shape = AddShape();
    // The length wanted for one copy. The real length is adjusted so that a whole number of copies
    // fills the side.
    shape.repeat = 1.f;
    struct Case {
        Vec3 scale;
        int copies;
        bool alongY;
    };
    // 4.2 long gives 4 copies of 1.05 each. The depth of 6 is the longest side in the first two
    // cases and must not count. A side of 0.3 is shorter than one copy and still gets one, while a
    // million stops at kMaxRepeats.
    for (const Case& c : {Case{Vec3(4.2f, 0.5f, 6.f), 4, false}, Case{Vec3(0.4f, 3.f, 6.f), 3, true}, Case{Vec3(0.3f, 0.2f, 1.f), 1, false},
                          Case{Vec3(1e6f, 1.f, 1.f), MeshRenderer::kMaxRepeats, false}}) {
        shape.GetTransform().SetLocalScale(c.scale);
        Frames(1);
        SCOPED_TRACE(c.copies);
        ASSERT_EQ(View().items.size(), 1u);
        const DrawItem& item = View().items[0];
        ASSERT_EQ(item.copies, c.copies);
        ASSERT_EQ(item.copiesAlongY, c.alongY);
        // Starts inside out, so the first corner sets both limits.
        Vec3 low(INFINITY), high(-INFINITY);
        for (int i = 0; i < item.copies; ++i) {
            const Mat4 copy = CopyMatrix(item, i);
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f}) {
                    // Corners of a mesh one unit wide around its centre, moved into the world by
                    // the copy's matrix.
                    const Vec3 corner(copy * Vec4(sx, sy, 0.5f, 1.f));
                    low = glm::min(low, corner);
                    high = glm::max(high, corner);
                }
            // Each copy's own x (where a row of spikes lies side by side) runs along the repeat.
            const Vec3 copyX(copy[0]);
            EXPECT_EQ(std::abs(copyX.y) > std::abs(copyX.x), c.alongY);
        }
        // Together the copies cover the object's box and no more.
        EXPECT_NEAR(high.x - low.x, c.scale.x, 1e-3f * c.scale.x);
        EXPECT_NEAR(high.y - low.y, c.scale.y, 1e-4f);
    }
    // A repeat of zero switches repeating off, and the mesh is drawn once over the whole object.
    shape.repeat = 0.f;
    Frames(1);
    EXPECT_EQ(View().items[0].copies, 1);
}

} // namespace
} // namespace kb
