/*
 * Checks how a scene's main camera is picked, how a camera maps between world and screen, and what
 * view it hands to a renderer. The CameraTest cases run on the headless fixture, whose app
 * supplies a scene, a 300 by 600 screen and a null renderer. The selection table builds a scene of
 * its own for each row, and the last screen test does without the fixture to see which size
 * answers when there is no renderer.
 */
#include "headless_scene_fixture.h"

#include "engine/renderer/null_renderer.h"

namespace kb {
namespace {

using CameraTest = HeadlessSceneFixture;

// Inactive or disabled cameras drop out first, then a tag beats a greater depth, a greater depth
// beats a smaller one, and creation order settles a tie. With tagged depths 1 and 3 and an
// untagged 9, the 9 loses for want of the tag and 3 beats 1, so index 1 wins.
TEST_F(CameraTest, MainIsTheFirstTaggedCameraElseTheFirstByDepthThenCreation) {
    struct Spec {
        bool tagged;
        float depth;
        bool active = true;
        bool enabled = true;
    };
    struct Case {
        const char* what;
        std::vector<Spec> cameras;
        int main;   // index into cameras, -1 for none
    };
    const Case cases[] = {
        {"no camera", {}, -1},
        {"the first created", {{false, 0}, {false, 0}}, 0},
        {"the tagged one over an earlier untagged one", {{false, 0}, {true, 0}}, 1},
        {"the first of two tagged", {{true, 0}, {true, 0}}, 0},
        {"higher depth first", {{false, 0}, {false, 2}}, 1},
        {"the tag over depth", {{true, 0}, {false, 5}}, 0},
        {"higher depth among tagged", {{true, 1}, {true, 3}, {false, 9}}, 1},
        {"an inactive tagged one is skipped", {{true, 0, false}, {false, 0}}, 1},
        {"a disabled tagged one is skipped", {{true, 0, true, false}, {false, 0}}, 1},
        {"only inactive ones: none", {{true, 0, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        std::vector<Camera*> made;
        for (const Spec& s : c.cameras) {
            SceneObject& o = scene.CreateObject("Camera");
            if (s.tagged) o.SetTag(Camera::kMainTag);
            auto* camera = o.AddBehaviour<Camera>();
            camera->depth = s.depth;
            camera->SetEnabled(s.enabled);
            o.SetActive(s.active);
            made.push_back(camera);
        }
        // `made` is filled in creation order, so the table's index finds the same camera here. The
        // -1 is turned into null before it could be used as an index.
        Camera* expected = c.main < 0 ? nullptr : made[static_cast<std::size_t>(c.main)];
        EXPECT_EQ(Camera::Main(scene), expected);
        EXPECT_EQ(Camera::Main(), expected);   // `scene` is the current one
    }
}

TEST_F(CameraTest, MainFollowsDestructionAndStaysInItsScene) {
    Camera& first = AddCamera("First", true);
    Camera& second = AddCamera("Second", true);
    EXPECT_EQ(Camera::Main(GetScene()), &first);
    {
        Scene other;   // another scene's camera never answers for this one
        other.CreateObject("Other").AddBehaviour<Camera>();
        EXPECT_EQ(Camera::Main(GetScene()), &first);
    }
    // One frame runs before the next check, so the test does not demand that the camera be gone
    // the moment Destroy is called. `first` must not be used after that.
    GetScene().Destroy(&first.Owner());
    Frames(1);
    EXPECT_EQ(Camera::Main(GetScene()), &second);
}

TEST_F(CameraTest, ScreenQueriesUseTheRunsScreenAndMatchTheHeadlessRenderer) {
    Camera& camera = AddCamera("Camera", true);
    camera.GetTransform().SetPositionAndRotation(Vec3(1, 4, -9), Euler(15, -10, 0));
    camera.fieldOfView = 50.f;
    EXPECT_EQ(camera.ScreenSize(), Vec2(kWidth, kHeight));
    // Built with the run's own size, since exact equality is expected between the camera, this
    // renderer and the app's.
    NullRenderer reference(kWidth, kHeight);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, 1, 5), Vec3(-3, 2, 1)}) {
        EXPECT_EQ(camera.WorldToScreen(p), reference.WorldToScreen(camera.View(), p));
        EXPECT_EQ(camera.WorldToScreen(p), app_.GetRenderer()->WorldToScreen(camera.View(), p));
    }
    // The screen centre looks straight down the camera's forward.
    Ray ray = camera.ScreenPointToRay(Vec2(kWidth / 2.f, kHeight / 2.f));
    EXPECT_LT(glm::length(ray.direction - camera.GetTransform().Forward()), 1e-4f);
}

TEST(CameraScreen, OutsideARunTheDefaultPortraitScreen) {
    Scene scene;
    EXPECT_EQ(scene.CreateObject("Camera").AddBehaviour<Camera>()->ScreenSize(), Vec2(540.f, 960.f));
    AppOptions options;
    options.headless = true;
    options.savePath = ":memory:";
    options.screenWidth = 200;
    options.screenHeight = 400;
    App app(options);   // not prepared: no renderer yet, the run's settings answer
    EXPECT_EQ(app.GetScene().CreateObject("Camera").AddBehaviour<Camera>()->ScreenSize(), Vec2(200.f, 400.f));
}

// A 90 degree turn about y carries +z to +x. The local offset (0, 0, -5) becomes (-5, 0, 0) and
// the rig's height makes it (-5, 10, 0), looking along +x. The pose goes through rotation maths
// and gets a tolerance, while the plain fields are compared exactly.
TEST_F(CameraTest, ViewFollowsTheObjectsWorldPoseAndFields) {
    SceneObject& rig = GetScene().CreateObject("Rig");
    rig.GetTransform().SetPositionAndRotation(Vec3(0, 10, 0), Euler(0, 90, 0));
    SceneObject& o = GetScene().CreateObject("Camera", &rig);
    o.GetTransform().SetLocalPosition(Vec3(0, 0, -5));
    auto* camera = o.AddBehaviour<Camera>();
    camera->nearClip = 0.5f;
    camera->farClip = 80.f;
    camera->clear = CameraClear::SolidColor;
    camera->background = Color(0.1f, 0.2f, 0.3f, 1.f);
    CameraView view = camera->View();
    EXPECT_LT(glm::length(view.position - Vec3(-5, 10, 0)), 1e-4f);
    EXPECT_LT(glm::length(view.Forward() - Vec3(1, 0, 0)), 1e-4f);
    EXPECT_EQ(view.nearClip, 0.5f);
    EXPECT_EQ(view.farClip, 80.f);
    EXPECT_EQ(view.clear, CameraClear::SolidColor);
    EXPECT_EQ(view.background, Color(0.1f, 0.2f, 0.3f, 1.f));
}

} // namespace
} // namespace kb
