/*
 * Checks the mapping between world points and screen pixels, both ways, as pure functions of a
 * camera view and a screen size. WorldToScreen returns pixels from the bottom left in x and y and
 * the depth along the camera's forward in z; ScreenToWorldRay turns a pixel back into a ray. The
 * null renderer must give the same answers for its own size.
 */
#include "engine/renderer/null_renderer.h"
#include "engine/renderer/projection.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Portrait and not square, so mixing up width and height would show in the results.
constexpr Vec2 kScreen(1080.f, 1920.f);

TEST(Projection, CameraAxesMapToTheScreenWithTheOriginBottomLeft) {
    CameraView cam;   // at the origin looking along +z
    struct Case {
        Vec3 world;
        float x, y;   // expected side of the centre: -1, 0, +1
    };
    for (const Case& c : {Case{{0, 0, 10}, 0, 0}, Case{{2, 0, 10}, 1, 0}, Case{{-2, 0, 10}, -1, 0}, Case{{0, 2, 10}, 0, 1},
                          Case{{0, -2, 10}, 0, -1}}) {
        Vec3 s = WorldToScreen(cam, c.world, kScreen);
        EXPECT_NEAR(s.z, 10.f, 1e-4f);
        float dx = s.x - kScreen.x / 2, dy = s.y - kScreen.y / 2;
        // On an axis the offset must stay under a hundredth of a pixel; off it, more than one
        // pixel to the right must go with an expected +1. The y check works alike.
        EXPECT_EQ(c.x == 0 ? std::abs(dx) < 0.01f : (dx > 1.f) == (c.x > 0), true) << c.world.x << "," << c.world.y;
        EXPECT_EQ(c.y == 0 ? std::abs(dy) < 0.01f : (dy > 1.f) == (c.y > 0), true) << c.world.x << "," << c.world.y;
    }
}

TEST(Projection, TopEdgeOfTheFieldOfViewIsTheTopOfTheScreen) {
    CameraView cam;
    cam.fieldOfView = 90.f;   // tan(45°) = 1: at depth d the top edge is at height d
    Vec3 s = WorldToScreen(cam, Vec3(0, 5, 5), kScreen);
    EXPECT_NEAR(s.y, kScreen.y, 0.05f);
    // The field of view is vertical, and the width follows from the aspect ratio: 5 x 1080 / 1920
    // = 2.8125 at depth 5.
    float halfWidth = 5.f * kScreen.x / kScreen.y;
    EXPECT_NEAR(WorldToScreen(cam, Vec3(halfWidth, 0, 5), kScreen).x, kScreen.x, 0.05f);
}

TEST(Projection, TurnedAndMovedCameraSeesAlongItsForward) {
    CameraView cam;
    cam.position = Vec3(3, 1, -2);
    cam.rotation = Euler(0, 90, 0);   // looks along +x
    Vec3 s = WorldToScreen(cam, Vec3(13, 1, -2), kScreen);
    EXPECT_NEAR(s.x, kScreen.x / 2, 0.01f);
    EXPECT_NEAR(s.y, kScreen.y / 2, 0.01f);
    EXPECT_NEAR(s.z, 10.f, 1e-4f);
    // Turned to +x, the world's -z lies on the screen's right.
    EXPECT_GT(WorldToScreen(cam, Vec3(13, 1, -4), kScreen).x, kScreen.x / 2);
}

TEST(Projection, PointsBehindTheCameraHaveNegativeDepthAndMirror) {
    CameraView cam;
    Vec3 front = WorldToScreen(cam, Vec3(2, 1, 10), kScreen);
    // The front point mirrored through the camera. Dividing by the negative depth flips both
    // signs, and -2 / -10 equals 2 / 10, so both land on one pixel. Only the sign of z tells them
    // apart, and callers have to look at it.
    Vec3 back = WorldToScreen(cam, Vec3(-2, -1, -10), kScreen);
    EXPECT_NEAR(back.z, -10.f, 1e-4f);
    EXPECT_NEAR(back.x, front.x, 0.01f);
    EXPECT_NEAR(back.y, front.y, 0.01f);
    // Depth 0 would mean dividing by zero, yet the result must stay finite.
    Vec3 inPlane = WorldToScreen(cam, Vec3(1, 0, 0), kScreen);
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST(Projection, ScreenRayGoesBackThroughTheProjectedPoint) {
    CameraView cam;
    cam.position = Vec3(0, 4, -10);
    cam.rotation = Euler(20, 10, 0);
    for (Vec3 world : {Vec3(0, 0, 0), Vec3(3, 2, 5), Vec3(-4, 1, 20)}) {
        Vec3 s = WorldToScreen(cam, world, kScreen);
        Ray ray = ScreenToWorldRay(cam, Vec2(s), kScreen);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        Vec3 toPoint = world - ray.origin;
        // The dot product is the distance along the ray to the spot nearest the point. It holds
        // only for a direction of length 1, which is checked first.
        Vec3 closest = ray.At(glm::dot(toPoint, ray.direction));
        EXPECT_LT(glm::length(closest - world), 1e-3f) << world.x << "," << world.y << "," << world.z;
    }
}

TEST(NullRenderer, AnswersScreenQueriesAndHasNoImage) {
    NullRenderer renderer(1080, 1920);
    EXPECT_EQ(renderer.ScreenSize(), kScreen);
    CameraView cam;
    cam.rotation = Euler(10, -20, 0);
    Vec3 p(1, 2, 8);
    EXPECT_EQ(renderer.WorldToScreen(cam, p), WorldToScreen(cam, p, kScreen));
    // A size with a zero side is refused and the old size stays in force.
    EXPECT_FALSE(renderer.SetScreenSize(0, 100));
    EXPECT_EQ(renderer.ScreenSize(), kScreen);
    EXPECT_TRUE(renderer.SetScreenSize(540, 960));
    EXPECT_EQ(renderer.Width(), 540);
    EXPECT_FALSE(renderer.SaveScreenshot("shot.png"));
}

} // namespace
} // namespace kb
