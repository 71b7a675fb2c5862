/*
 * Each test builds a small scene from behaviours, runs it for one frame through the fixture and
 * compares pixels read back from the GL renderer with colours worked out by hand or by the
 * engine's own CPU functions. Changes to the scene, its materials or its environment show only in
 * the next Frame(), so every edit is followed by one before the pixels are checked. Expected
 * values are mostly flat colours, which lets a single pixel stand for a whole surface and keeps
 * the tolerances to one or two byte steps.
 */
#include "scene_render_fixture.h"

#include "engine/render/directional_light.h"
#include "engine/renderer/null_renderer.h"
#include "engine/render/particle_system.h"

#include <filesystem>

namespace kb {
namespace {

using SceneRenderTest = SceneRenderFixture;

TEST_F(SceneRenderTest, RedBoxSeenByTheCameraInFrontOfAGreySky) {
    AddCamera();
    AddGreySky();
    AddShape("box", "red", Vec3(0, 0, 5), Euler(0, 30, 0));
    std::vector<uint8_t> image = Frame();
    EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, kHeight / 2), glm::ivec3(255, 0, 0), 1);
    // Half grey is 127.5 in bytes, so the tolerance of 1 accepts rounding either way. Opposite
    // corners are sampled because the box covers only the middle.
    EXPECT_COLOR_NEAR(Pixel(image, 0, 0), glm::ivec3(128, 128, 128), 1);
    EXPECT_COLOR_NEAR(Pixel(image, kWidth - 1, kHeight - 1), glm::ivec3(128, 128, 128), 1);
    // Only the box counts as an item; the sky is drawn without adding to this number.
    EXPECT_EQ(renderer_->Stats().itemsDrawn, 1);

    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "kickback-scene-red-box.png";
    EXPECT_TRUE(renderer_->SaveScreenshot(path.string()));
    std::cout << "scene screenshot: " << path.string() << "\n";
}

TEST_F(SceneRenderTest, OwnMaterialChangesOnlyItsRenderer) {
    Camera& camera = AddCamera();
    AddGreySky();
    MeshRenderer& left = AddShape("box", "red", Vec3(-1.5f, 0, 6));
    MeshRenderer& right = AddShape("box", "red", Vec3(1.5f, 0, 6));
    // The camera and boxes stay put, so these columns hold for all three images. The left box's
    // centre projects at x/z = -1.5/6 = -0.25, inside its front face, which spans about -0.36 to
    // -0.18 at z = 5.5.
    const int leftX = int(camera.WorldToScreen(Vec3(-1.5f, 0, 6)).x), rightX = int(camera.WorldToScreen(Vec3(1.5f, 0, 6)).x);
    const int y = kHeight / 2;

    left.GetMaterial().SetColor("_Color", Color(0.f, 1.f, 0.f, 1.f));
    std::vector<uint8_t> image = Frame();
    EXPECT_COLOR_NEAR(Pixel(image, leftX, y), glm::ivec3(0, 255, 0), 1);
    EXPECT_COLOR_NEAR(Pixel(image, rightX, y), glm::ivec3(255, 0, 0), 1);
    // Read through the right renderer, the shared material must still be red: the green went into
    // a copy that belongs to the left one.
    EXPECT_EQ(right.GetSharedMaterial()->GetColor("_Color"), Color(1.f, 0.f, 0.f, 1.f));

    // The shared material still reaches every renderer without its own copy.
    Materials().Find("red")->SetColor("_Color", Color(0.f, 0.f, 1.f, 1.f));
    image = Frame();
    EXPECT_COLOR_NEAR(Pixel(image, leftX, y), glm::ivec3(0, 255, 0), 1);
    EXPECT_COLOR_NEAR(Pixel(image, rightX, y), glm::ivec3(0, 0, 255), 1);

    // Emission on the own copy (a flash) lights that renderer alone.
    Materials().Add({.name = "dark", .shader = ShaderKind::Lit, .colors = {{"_Color", Color(0.f, 0.f, 0.f, 1.f)}}});
    left.material = "dark";
    right.material = "dark";
    // The copy has to be taken after the material name changes, so that it starts from "dark" and
    // not from the green one. With a black base colour, what the left box shows is emission alone.
    Material& flash = left.GetMaterial();
    flash.SetColor("_EmissionColor", Color(1.f, 1.f, 0.f, 1.f));
    flash.EnableKeyword("_EMISSION");
    image = Frame();
    EXPECT_COLOR_NEAR(Pixel(image, leftX, y), glm::ivec3(255, 255, 0), 2);
    EXPECT_COLOR_NEAR(Pixel(image, rightX, y), glm::ivec3(0, 0, 0), 2);
}

TEST_F(SceneRenderTest, WorldToScreenLandsOnTheDrawnPixel) {
    struct Case {
        Vec3 rigPosition, rigEuler;      // the camera sits on a child of a moved rig
        Vec3 cameraLocal, cameraEuler;
        Vec3 point;
    };
    // The cases build up from an unmoved camera to a turned rig with an offset camera rotated on
    // three axes. In the second, the point lies 4.5 m below and 10 m ahead of the eye, about 24
    // degrees down, so a pitch of 25 brings it close to the middle row.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1.2f, -0.8f, 6.f}},
        {{0, 5, -10}, {0, 0, 0}, {0, 0, 0}, {25, 0, 0}, {-2.f, 0.5f, 0.f}},
        {{3, 2, -4}, {0, -30, 0}, {0, 0, 0}, {10, 0, 0}, {0.f, 1.f, 3.f}},
        {{0, 2, -15}, {0, 20, 0}, {1, 0, 2}, {5, -10, 15}, {0.5f, 2.f, -4.f}},
    };
    // It has the same size as the GL renderer and draws nothing here; it only repeats the
    // projection, which must give the same result without a GPU.
    NullRenderer headless(kWidth, kHeight);
    for (const Case& c : cases) {
        SceneObject& rig = GetScene().CreateObject("Rig");
        rig.GetTransform().SetPositionAndRotation(c.rigPosition, Euler(c.rigEuler));
        SceneObject& cameraObject = GetScene().CreateObject("Camera", &rig);
        cameraObject.SetTag(Camera::kMainTag);
        cameraObject.GetTransform().SetLocalPosition(c.cameraLocal);
        cameraObject.GetTransform().SetLocalEulerAngles(c.cameraEuler);
        Camera& camera = *cameraObject.AddBehaviour<Camera>();
        // The marker is kept tiny so that the centroid of its pixels lies close to the projection
        // of its centre, even away from the middle of the screen.
        MeshRenderer& marker = AddShape("sphere", "red", c.point, Identity(), Vec3(0.12f));
        // A black background, so only the marker has any red.
        camera.clear = CameraClear::SolidColor;
        camera.background = Color(0.f, 0.f, 0.f, 1.f);

        std::vector<uint8_t> image = Frame();
        std::optional<Vec2> drawn = RedCentroid(image);
        ASSERT_TRUE(drawn) << "the point is not on the screen";
        Vec3 screen = camera.WorldToScreen(c.point);
        // An exact comparison: the camera's query and the headless renderer must agree to the last
        // bit, while the drawn centroid below is only held to two pixels.
        EXPECT_EQ(screen, headless.WorldToScreen(camera.View(), c.point));
        EXPECT_NEAR(drawn->x, screen.x, 2.0) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(drawn->y, screen.y, 2.0) << c.point.x << "," << c.point.y << "," << c.point.z;
        // A ray from the camera through that pixel passes the point.
        Ray ray = camera.ScreenPointToRay(Vec2(screen));
        // For a unit direction this is the distance along the ray to the place nearest the point.
        // What remains between the two is the sideways miss, held under a millimetre.
        float along = glm::dot(c.point - ray.origin, ray.direction);
        EXPECT_LT(glm::length(ray.At(along) - c.point), 1e-3f);
        // Destruction waits for the end of the next frame; inactive, they are gone from it.
        rig.SetActive(false);
        // The marker is not a child of the rig, so it needs its own deactivation. Left active, its
        // red would pull the next case's centroid away.
        marker.Owner().SetActive(false);
        GetScene().Destroy(&rig);
        GetScene().Destroy(&marker.Owner());
    }
}

TEST_F(SceneRenderTest, EnvironmentFogBlendsAFarBoxTowardsItsColour) {
    AddCamera();
    RenderEnvironment& env = AddGreySky();
    env.fogEnabled = true;
    env.fogMode = FogMode::Linear;
    env.fogStart = 10.f;
    env.fogEnd = 30.f;
    env.fogColor = Color(0.f, 0.f, 1.f, 1.f);
    Materials().Add({.name = "white", .shader = ShaderKind::Unlit});
    // A wide box whose near face is 19.5 m away along the view axis.
    AddShape("box", "white", Vec3(0, 0, 20.f), Identity(), Vec3(30.f, 30.f, 1.f));
    Frame();
    // Linear fog keeps (30 - 19.5) / (30 - 10) = 0.525 of the surface. White mixed with blue fog
    // then gives (f, f, 1): blue stays full while red and green drop to f, about 134 in bytes.
    float f = FogFactor(env.Settings().fog, 19.5f);
    EXPECT_NEAR(f, 0.525f, 1e-4f);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(f, f, 1.f, 1.f)), 2);

    // Without the level's environment the global settings apply: no fog.
    env.SetEnabled(false);
    Frame();
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), glm::ivec3(255, 255, 255), 1);
    // The level's environment is still disabled, so these global settings are the ones drawn. Red
    // fog over white leaves red at full and lowers green and blue to g.
    RenderEnvironment::Global(GetScene()).fog = {true, FogMode::Exponential, 0.04f, 0.f, 0.f, Color(1.f, 0.f, 0.f, 1.f)};
    Frame();
    float g = FogFactor(RenderEnvironment::Global(GetScene()).fog, 19.5f);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(1.f, g, g, 1.f)), 2);
}

TEST_F(SceneRenderTest, SunShinesAlongItsObjectsForward) {
    AddCamera();
    RenderEnvironment& env = AddGreySky();
    // Flat ambient gives every face the same 0.2 whatever its normal, so any change between the
    // cases comes from the sun.
    env.ambientMode = AmbientMode::Flat;
    env.ambientSkyColor = Color(0.2f, 0.2f, 0.2f, 1.f);
    Materials().Add({.name = "matte_red", .shader = ShaderKind::Lit, .colors = {{"_Color", Color(1.f, 0.f, 0.f, 1.f)}},
                     .floats = {{"_Glossiness", 0.f}}});
    AddShape("box", "matte_red", Vec3(0, 0, 5));
    SceneObject& sunObject = GetScene().CreateObject("Sun");
    auto* sun = sunObject.AddBehaviour<DirectionalLight>();
    sun->color = Color(1.f);
    sun->intensity = 0.5f;
    sun->shadows = false;
    struct Case {
        Vec3 euler;
        float red;   // ambient 0.2 + sun 0.5 * cos of the angle onto the face seen
    };
    // The face seen looks back along -z. A sun pointing along +z meets it squarely: 0.2 + 0.5 =
    // 0.7. Turned by 60 degrees the cosine is 0.5, giving 0.45. At 180 degrees it shines from
    // behind and must add nothing, not subtract.
    for (const Case& c : {Case{{0, 0, 0}, 0.7f}, Case{{0, 60, 0}, 0.45f}, Case{{0, 180, 0}, 0.2f}}) {
        SCOPED_TRACE(c.euler.y);
        sunObject.GetTransform().SetEulerAngles(c.euler);
        Frame();
        EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(c.red, 0.f, 0.f, 1.f)), 2);
    }
    sun->SetEnabled(false);
    Frame();
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(0.2f, 0.f, 0.f, 1.f)), 2);
}

TEST_F(SceneRenderTest, ParticleEffectIsDrawnWhileItsObjectIsActive) {
    AddCamera();
    AddGreySky();
    SceneObject& effect = GetScene().CreateObject("Sparks");
    effect.GetTransform().SetPosition(Vec3(0, 0, 4));
    auto* sparks = effect.AddBehaviour<ParticleSystem>();
    // A point shape with no start speed stacks all the particles at the object's position, so they
    // cover the centre pixel in the first frame.
    sparks->settings.shape = {ParticleShapeKind::Point, 0.f, 0.f};
    sparks->settings.startSpeed = FloatRange(0.f);
    sparks->settings.startSize = FloatRange(0.5f);
    sparks->settings.startColor = ColorRange(Color(1.f, 1.f, 0.f, 1.f));
    sparks->settings.sprite = ParticleSprite::Square;
    // One burst of five at time zero and no steady rate make the count exact, however long the
    // frame is.
    sparks->settings.bursts = {{0.f, 5}};
    sparks->settings.rateOverTime = 0.f;
    sparks->playWhileActive = true;
    Frame();
    EXPECT_EQ(renderer_->Stats().particles, 5);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), glm::ivec3(255, 255, 0), 2);

    // Deactivating the object must take away the particles already alive, not just stop new ones:
    // the count drops to zero and the sky shows again.
    effect.SetActive(false);
    Frame();
    EXPECT_EQ(renderer_->Stats().particles, 0);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), glm::ivec3(128, 128, 128), 1);
}

} // namespace
} // namespace kb
