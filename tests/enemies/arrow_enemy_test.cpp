// The threat arrows: where an arrow sits and how it turns for targets
// around a camera on a portrait 1080 x 1920 screen, when it hides, and the
// arrows a shipped level gets.
#include "enemies/arrow_enemy.h"
#include "enemies/arrow_manager.h"
#include "enemies/enemy_health.h"
#include "enemies/notify_threat.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game_test_context.h"
#include "props/finish.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kb {
namespace {

// The border numbers in the tests come from this size: the arrows' rectangle is 90% of the screen
// about its centre (540, 960), so it reaches 486 pixels to each side and 864 up and down. Its
// edges are x = 54 and 1026, y = 96 and 1824.
AppOptions PortraitScreen() {
    AppOptions o = test::HeadlessOptions();
    o.screenWidth = 1080;
    o.screenHeight = 1920;
    return o;
}

// A camera 20 m behind the origin looking along +z (it shows about
// +-5 m across and +-9 m up and down there), the hips and one arrow.
class ArrowEnemyTest : public ::testing::Test {
protected:
    // The behaviour sits on the outer arrow object, while the tests read the placement from its
    // child image. The threat is assigned directly here, not through SetTarget, so these arrows
    // are tested as plain targets with no enemy set up for them.
    ArrowEnemyTest() {
        SceneObject& cam = Scene().CreateObject("Camera");
        cam.SetTag(Camera::kMainTag);
        cam.GetTransform().SetPosition({0.f, 0.f, -20.f});
        // At 20 m, half the view's height is 20 * tan(25°), about 9.3 m, so a metre at the
        // origin's depth covers about 103 pixels. A target 15 m to the side projects some 1544
        // pixels from the centre, far off the screen.
        cam.AddBehaviour<Camera>()->fieldOfView = 50.f;
        hips = &Scene().CreateObject("Hips");
        target = &Scene().CreateObject("Target");
        SceneObject& arrowObject = Scene().CreateObject("Arrow");
        image = &Scene().CreateObject("Image", &arrowObject);
        arrow = arrowObject.AddBehaviour<ArrowEnemy>();
        arrow->arrowChild = image;
        arrow->player = hips;
        arrow->threat = target;
    }
    // The method has the same name as the class, which hides the type's name inside the fixture;
    // the word "class" in the return type is what still reaches the type.
    class Scene& Scene() { return ctx.GetScene(); }
    // Moves both ends, then runs one frame, since the arrow is placed by the frame update; reading
    // it before that would give the last placement.
    void Place(Vec3 hipsAt, Vec3 targetAt) {
        hips->GetTransform().SetPosition(hipsAt);
        target->GetTransform().SetPosition(targetAt);
        ctx.Frames(1);
    }
    /// The direction the image's tip points on the screen.
    Vec2 Tip() const { return Vec2(image->GetTransform().Rotation() * Vec3(0.f, 1.f, 0.f)); }

    // Built before the constructor's body runs, which already creates objects in its scene. The
    // pointers below only refer to objects of that scene, and the fixture deletes none of them.
    test::GameTestContext ctx{PortraitScreen()};
    SceneObject* hips = nullptr;
    SceneObject* target = nullptr;
    SceneObject* image = nullptr;
    ArrowEnemy* arrow = nullptr;
};

TEST_F(ArrowEnemyTest, SitsAtTheScreenBorderPointingAtTargetsOffTheScreenWithinRange) {
    struct Case {
        const char* what;
        Vec3 hips, target;
        bool shown;
        Vec2 position;
        float angle;
    };
    // Angles turn anticlockwise from an arrow pointing up, so right is -90 and left is 90. The
    // range is open at both ends: a distance of 5 or 25 hides the arrow, 5.1 or 24.9 shows it. The
    // target (0.5, 0.5, -30) lies 10 m behind the camera and projects to about (437, 857). It
    // hides because that point, before any mirroring, is within the screen.
    const Case cases[] = {
        {"right", {0, 0, 0}, {15, 0, 0}, true, {1026, 960}, -90},
        {"left", {0, 0, 0}, {-15, 0, 0}, true, {54, 960}, 90},
        {"above", {0, 0, 0}, {0, 15, 0}, true, {540, 1824}, 0},
        {"below", {0, 0, 0}, {0, -15, 0}, true, {540, 96}, -180},
        {"on the screen", {0, 0, 0}, {3, 4, 0}, false, {}, 0},
        // A metre behind the camera and 6 m to the right: projected to
        // (-11812, 960), taken as (11812, -960), so the arrow sits on the
        // right edge pointing right and a little down (atan2(-1920, 11272)).
        {"behind the camera", {0, 0, -15}, {6, 0, -21}, true, {1026, 877.2f}, -99.667f},
        {"behind the camera, projected onto the screen", {0, 0, -15}, {0.5f, 0.5f, -30}, false, {}, 0},
        {"exactly 5 away", {0, 20, 0}, {0, 15, 0}, false, {}, 0},
        {"just over 5 away", {0, 20, 0}, {0, 14.9f, 0}, true, {540, 1824}, 0},
        {"exactly 25 away", {0, -10, 0}, {0, 15, 0}, false, {}, 0},
        {"just under 25 away", {0, -10, 0}, {0, 14.9f, 0}, true, {540, 1824}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(c.hips, c.target);
        ASSERT_EQ(arrow->Shown(), c.shown);
        if (!c.shown) continue;
        const Vec3 at = image->GetTransform().Position();
        EXPECT_NEAR(at.x, c.position.x, 0.5f);
        EXPECT_NEAR(at.y, c.position.y, 0.5f);
        // Up, (0, 1), turned anticlockwise by the angle is (-sin, cos): -90 gives (1, 0), pointing
        // right. Comparing directions rather than angles makes -180 and 180 equal.
        const Vec2 expectedTip(-std::sin(c.angle * kDegToRad), std::cos(c.angle * kDegToRad));
        EXPECT_NEAR(Tip().x, expectedTip.x, 1e-3f);
        EXPECT_NEAR(Tip().y, expectedTip.y, 1e-3f);
    }
}

TEST_F(ArrowEnemyTest, TheTipPointsFromTheScreenCentreTowardsTheTarget) {
    // Each target is in front of the camera, off the screen and between 5 and 25 m from the hips,
    // so no case is mirrored or hidden. For (12, 7, 0) the side is reached first (486 / 12 is less
    // than 864 / 7), which puts the arrow at an offset of (486, 283.5) from the centre.
    for (Vec3 at : {Vec3(12, 7, 0), Vec3(-9, -14, 0), Vec3(-20, 3, 5), Vec3(4, -13, -3)}) {
        SCOPED_TRACE(at.x);
        Place({0, 0, 0}, at);
        ASSERT_TRUE(arrow->Shown());
        const Vec3 screen = Camera::Main(Scene())->WorldToScreen(at);
        const Vec2 towards = glm::normalize(Vec2(screen) - Vec2(540, 960));
        EXPECT_NEAR(Tip().x, towards.x, 1e-3f);
        EXPECT_NEAR(Tip().y, towards.y, 1e-3f);
        // On the border of the 90% rectangle, on the line towards the target.
        const Vec2 offset = Vec2(image->GetTransform().Position()) - Vec2(540, 960);
        // The larger ratio being 1 means that one coordinate is on an edge and the other does not
        // pass its own. The dot product below then rules out the point on the opposite side of the
        // centre.
        EXPECT_NEAR(std::max(std::abs(offset.x) / 486.f, std::abs(offset.y) / 864.f), 1.f, 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(offset), towards), 1.f, 1e-4f);
    }
}

// PlaceArrow takes a point already projected to pixels, with its depth in z. A negative depth
// negates x and y about the pixel origin, not the screen's centre: (-300, 200) behind is placed as
// (300, -200) in front. The depths -2 and 3 differ on purpose, as only the sign counts.
TEST(PlaceArrow, ATargetBehindTheCameraGetsTheArrowOfItsMirrorImageInFront) {
    const Vec2 screen(1080, 1920);
    for (Vec2 p : {Vec2(-300, 200), Vec2(1500, -40), Vec2(700, 2500)}) {
        const ArrowPlacement behind = PlaceArrow(Vec3(p, -2.f), screen);
        const ArrowPlacement front = PlaceArrow(Vec3(-p, 3.f), screen);
        EXPECT_FLOAT_EQ(behind.position.x, front.position.x);
        EXPECT_FLOAT_EQ(behind.position.y, front.position.y);
        EXPECT_FLOAT_EQ(behind.angleDegrees, front.angleDegrees);
    }
}

TEST_F(ArrowEnemyTest, AnEnemysArrowGoesInTheFrameOfItsDeathAndNeverComesBack) {
    SceneObject& enemy = Scene().CreateObject("Enemy");
    EnemyHealth* health = enemy.AddBehaviour<EnemyHealth>();
    target->GetTransform().SetParent(&enemy.GetTransform());
    // SetTarget looks for the EnemyHealth among the target's ancestors, so the target has to be
    // under the enemy before this call.
    arrow->SetTarget(target);
    arrow->player = hips;
    EXPECT_EQ(arrow->enemyHealth.Get(), health) << "found on the nearest ancestor";
    Place({0, 0, 0}, {15, 0, 0});
    ASSERT_TRUE(arrow->Shown());
    health->isDead = true;
    ctx.Frames(1);
    EXPECT_FALSE(arrow->Shown());
    // A living target at this spot shows its arrow, as the "above" case has it, so here only the
    // death keeps it hidden.
    Place({0, 0, 0}, {0, 15, 0});
    EXPECT_FALSE(arrow->Shown());
}

TEST_F(ArrowEnemyTest, AnArrowWhoseTargetIsGoneHides) {
    Place({0, 0, 0}, {15, 0, 0});
    ASSERT_TRUE(arrow->Shown());
    Scene().Destroy(target);
    ctx.Frames(2);
    EXPECT_FALSE(arrow->Shown());
}

// The permission and the arrow's active state are separate: without permission a frame switches
// the arrow off, with it the frame leaves the state as the test set it. Withdrawing it takes
// effect by the next frame.
TEST(NotifyThreat, ItsArrowStaysHiddenUnlessAllowed) {
    test::GameTestContext ctx;
    SceneObject& arrow = ctx.GetScene().CreateObject("ThreatArrow");
    NotifyThreat* notify = ctx.GetScene().CreateObject("Notify").AddBehaviour<NotifyThreat>();
    notify->arrow = &arrow;
    ctx.Frames(1);
    EXPECT_FALSE(arrow.ActiveSelf());
    EXPECT_EQ(NotifyThreat::Instance(), notify);
    notify->SetArrow(true);
    arrow.SetActive(true);
    ctx.Frames(1);
    EXPECT_TRUE(arrow.ActiveSelf()) << "allowed: left alone";
    notify->SetArrow(false);
    ctx.Frames(1);
    EXPECT_FALSE(arrow.ActiveSelf());
}

// The shipped second level (the first with enemies: two) in a game with the shipped arrows: the level
// root arms them a tenth of a second after the level is built.
TEST(ArrowManager, ArrowsPointingTheSameWayAreMovedApartAlongTheEdge) {
    test::GameTestContext ctx{PortraitScreen()};
    Scene& scene = ctx.GetScene();
    SceneObject& cam = scene.CreateObject("Camera");
    cam.SetTag(Camera::kMainTag);
    cam.GetTransform().SetPosition({0.f, 0.f, -20.f});
    cam.AddBehaviour<Camera>()->fieldOfView = 50.f;
    SceneObject& hips = scene.CreateObject("Hips");
    SceneObject& manager = scene.CreateObject("Arrows");
    auto* arrows = manager.AddBehaviour<ArrowManager>();
    std::vector<SceneObject*> images;
    // Two targets straight to the right, a few centimetres apart, and one above.
    for (Vec3 at : {Vec3(15.f, 0.f, 0.f), Vec3(15.f, 0.05f, 0.f), Vec3(0.f, 15.f, 0.f)}) {
        SceneObject& target = scene.CreateObject("Target");
        target.GetTransform().SetPosition(at);
        SceneObject& arrowObject = scene.CreateObject("Arrow", &manager);
        images.push_back(&scene.CreateObject("Image", &arrowObject));
        auto* arrow = arrowObject.AddBehaviour<ArrowEnemy>();
        arrow->arrowChild = images.back();
        arrow->player = &hips;
        arrow->threat = &target;
    }
    ctx.Frames(1);
    const Vec3 a = images[0]->GetTransform().Position(), b = images[1]->GetTransform().Position();
    // The spacing is a fraction of the screen's width, turned into pixels here.
    const float gap = arrows->arrowSpacing * 1080.f;
    EXPECT_NEAR(a.x, 1026.f, 0.01f) << "both stay on the right edge";
    EXPECT_NEAR(b.x, 1026.f, 0.01f);
    EXPECT_NEAR(std::abs(a.y - b.y), gap, 0.01f);
    EXPECT_LT(a.y, b.y) << "the lower target keeps the lower arrow";
    EXPECT_NEAR((a.y + b.y) * 0.5f, 960.f + 1.5f, 2.f) << "the pair stays about where the two stood";
    // An arrow with room around it stays where its target puts it.
    const Vec3 above = images[2]->GetTransform().Position();
    EXPECT_NEAR(above.x, 540.f, 0.01f);
    EXPECT_NEAR(above.y, 1824.f, 0.01f);
}

TEST(SpreadAlongEdge, CrowdsSpreadAtTheGapAroundCornersAndOnlyWhereTheBorderHasRoom) {
    // The first pair is the centre and the second the half size; they are equal only because this
    // rectangle starts at the origin.
    const EdgeRect rect{Vec2(50.f, 100.f), Vec2(50.f, 100.f)}; // the border of (0,0)-(100,200)
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float gap;
        std::vector<Vec2> expected;
    };
    // Distances run along the border, which is 600 long. Two points on one spot with a gap of 20
    // move 10 each way, and at the corner (100, 0) that gives (90, 0) on the bottom and (100, 10)
    // on the side. Two gaps of 400 need 800, more than the border has, so those points stay put.
    const Case cases[] = {
        {"apart already", {{10, 0}, {40, 0}, {100, 50}}, 20.f, {{10, 0}, {40, 0}, {100, 50}}},
        {"two on one spot", {{50, 0}, {50, 0}}, 20.f, {{40, 0}, {60, 0}}},
        {"three close together", {{48, 200}, {50, 200}, {52, 200}}, 10.f, {{40, 200}, {50, 200}, {60, 200}}},
        {"around the bottom-right corner", {{100, 0}, {100, 0}}, 20.f, {{90, 0}, {100, 10}}},
        {"more than the border holds", {{50, 0}, {50, 0}}, 400.f, {{50, 0}, {50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> points = c.points;
        EdgeSpreader().Spread(points, rect, c.gap);
        ASSERT_EQ(points.size(), c.expected.size());
        // Results are matched by index: spreading moves the points in place and must not reorder
        // them, or an arrow would get another's position.
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-3f) << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-3f) << i;
        }
    }
}

// Arrows keep off the interface's boxes (the coin counter in the top right
// corner): an arrow under one slides along the border, the shorter way, to
// just outside it.
TEST(KeepOffBoxes, ArrowsUnderABoxSlideAlongTheBorderTheShorterWayOut) {
    const EdgeRect rect{Vec2(50.f, 100.f), Vec2(50.f, 100.f)}; // the border of (0,0)-(100,200)
    const ScreenBox corner{Vec2(60.f, 170.f), Vec2(120.f, 230.f)};  // over the top-right corner
    struct Case {
        const char* what;
        Vec2 point;
        Vec2 expected;
    };
    // The box covers the last 40 of the top edge and the last 30 of the right one. From (70, 200)
    // the way left is 10 against 60 round the corner; from the corner itself, 30 down beats 40
    // left.
    const Case cases[] = {
        {"clear of it", {30, 200}, {30, 200}},
        {"on the top edge, nearer its left side", {70, 200}, {60, 200}},
        {"on the right edge, nearer its bottom", {100, 180}, {100, 170}},
        {"in the corner: down the side is the shorter way", {100, 200}, {100, 170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> points{c.point};
        KeepOffBoxes(points, rect, {corner});
        // The tolerance leaves room for a point to stop up to a unit beyond the box's side.
        EXPECT_NEAR(points[0].x, c.expected.x, 1.01f);
        EXPECT_NEAR(points[0].y, c.expected.y, 1.01f);
    }
    std::vector<Vec2> covered{{50, 0}};
    KeepOffBoxes(covered, rect, {{Vec2(-10.f), Vec2(110.f, 210.f)}});
    EXPECT_EQ(covered[0], Vec2(50.f, 0.f)) << "no way out: it stays";
}

TEST(ArrowManager, TheLevelGetsAnArrowForTheFinishAndEachEnemyAndTheNextLevelItsOwn) {
    test::GameTestContext ctx;
    test::ShippedContent content(ctx.GetApp());
    SceneObject& manager = ctx.GetScene().CreateObject("Arrows");
    ArrowManager* arrows = manager.AddBehaviour<ArrowManager>();
    arrows->arrowPref = content.Find("arrow_enemy");
    arrows->finishArrowPref = content.Find("arrow_finish");
    GameManager& game = ctx.AddGame(*content.Find("level_tutorial_1"));
    ctx.Frames(1);
    EXPECT_TRUE(ctx.GetScene().FindAll<ArrowEnemy>().empty()) << "not before 0.1 s";
    ctx.Seconds(0.15f);

    // Counts the arrows by what they point at. One aimed at an enemy counts only if its target is
    // the hips of the very enemy whose health it watches; one without a target is skipped.
    auto pointedAt = [&] {
        int finishes = 0, enemies = 0;
        for (ArrowEnemy* a : ctx.GetScene().FindAll<ArrowEnemy>()) {
            EXPECT_EQ(&a->Owner().GetTransform().Parent()->Owner(), &manager);
            EXPECT_NE(a->player.Get(), nullptr) << "the character's hips";
            SceneObject* t = a->threat.Get();
            if (!t) continue;
            finishes += t->GetBehaviour<Finish>() != nullptr;
            enemies += a->enemyHealth.Get() != nullptr && t == a->enemyHealth->hips.Get();
        }
        return std::pair{finishes, enemies};
    };
    EXPECT_EQ(pointedAt(), (std::pair{1, 1}));

    game.Init();
    ctx.Seconds(0.15f);
    // The total is checked besides the pairs because pointedAt skips arrows without a target, so
    // leftovers whose targets went with the old level would not show there.
    EXPECT_EQ(ctx.GetScene().FindAll<ArrowEnemy>().size(), 2u) << "the last level's arrows are gone";
    EXPECT_EQ(pointedAt(), (std::pair{1, 1}));
}

} // namespace
} // namespace kb
