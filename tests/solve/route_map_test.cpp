#include "solve/route_map.h"

#include "engine/physics/physics_scene.h"

namespace kb {
namespace {

class RouteMapTest : public test::PhysicsScene {
protected:
    void Block(const char* name, Vec2 centre, Vec2 size) {
        Object(name, {centre.x, centre.y, 0.f}).AddBehaviour<BoxCollider>()->SetSize({size.x, size.y, 6.f});
    }
    float Distance(Vec2 from, Vec2 finish) {
        Frames(1); // the world sees the colliders after a step
        RouteMap map;
        map.Build(physics, {from.x, from.y, 0.f}, {finish.x, finish.y, 0.f}, Vec2(10.f, 10.f));
        return map.DistanceFrom({from.x, from.y, 0.f});
    }
};

// A ray that starts inside a box does not meet it, so each step between two
// cells must be looked at from both of its ends, or a thick wall leaks on
// the sides its rays leave from.
TEST_F(RouteMapTest, AFinishBoxedInByThickWallsIsUnreachableFromEverySide) {
    Block("Floor", {0.f, -3.f}, {10.f, 2.f});
    Block("Roof", {0.f, 3.f}, {10.f, 2.f});
    Block("Left", {-4.f, 0.f}, {2.f, 4.f});
    Block("Right", {4.f, 0.f}, {2.f, 4.f});
    EXPECT_EQ(Distance({8.f, 0.f}, {0.f, 0.f}), RouteMap::kUnreachable) << "from the right";
    EXPECT_EQ(Distance({0.f, 7.f}, {0.f, 0.f}), RouteMap::kUnreachable) << "from above";
    EXPECT_EQ(Distance({-8.f, 0.f}, {0.f, 0.f}), RouteMap::kUnreachable) << "from the left";
    EXPECT_EQ(Distance({0.f, -7.f}, {0.f, 0.f}), RouteMap::kUnreachable) << "from below";
}

TEST_F(RouteMapTest, AThickWallIsWalkedAroundNotThrough) {
    Block("Floor", {0.f, -1.f}, {30.f, 2.f});
    Block("Wall", {0.f, 4.f}, {4.f, 8.f}); // from the floor up to y = 8
    const float around = Distance({-5.f, 1.f}, {5.f, 1.f});
    EXPECT_GT(around, 20.f) << "up the wall's side, over its top and down again";
    EXPECT_LT(around, 26.f);
}

TEST_F(RouteMapTest, OpenGroundIsTheStraightWay) {
    Block("Floor", {0.f, -1.f}, {30.f, 2.f});
    EXPECT_NEAR(Distance({-5.f, 1.f}, {5.f, 1.f}), 10.f, 1.f);
}

} // namespace
} // namespace kb
