/*
 * Feeds stick and trigger states to a GamepadPointer and checks the press, move and release events
 * that come out. Each step sets an input and then calls Update, because events appear only there
 * and only for what changed since the last call. The press starts at the anchor, the stick shifts
 * it by up to the radius, and it ends once neither stick nor trigger holds it.
 */
#include "engine/app/gamepad_pointer.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

constexpr Vec2 kAnchor{270.f, 480.f};
constexpr float kRadius = 120.f;

std::vector<PointerEvent> Update(GamepadPointer& g) {
    std::vector<PointerEvent> out;
    g.Update(out);
    return out;
}

TEST(GamepadPointer, TiltingPressesAtTheAnchorAimsAndCentringReleases) {
    GamepadPointer g(kAnchor, kRadius);
    g.SetStick({0.2f, 0.f}); // inside the dead zone: nothing
    EXPECT_TRUE(Update(g).empty());
    g.SetStick({1.f, 0.f});
    // One update yields two events: the press lands on the anchor first, and the aim follows as a
    // move.
    auto events = Update(g);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[0].position, kAnchor);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[1].position, kAnchor + Vec2(kRadius, 0.f));
    EXPECT_TRUE(Update(g).empty()) << "no change, no event";
    g.SetStick({0.f, -1.f}); // down
    events = Update(g);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, kAnchor - Vec2(0.f, kRadius));
    g.SetStick({0.f, 0.f});
    // Centring also gives two events in one update, and the release has to be the last.
    events = Update(g);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Up);
    EXPECT_FALSE(g.Held());
}

TEST(GamepadPointer, AHeldTriggerKeepsThePressWithTheStickCentred) {
    GamepadPointer g(kAnchor, kRadius);
    g.SetTrigger(true);
    auto events = Update(g);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    g.SetStick({0.f, 1.f});
    Update(g);
    g.SetStick({0.f, 0.f});
    events = Update(g);
    ASSERT_EQ(events.size(), 1u) << "back to the anchor, still held";
    EXPECT_TRUE(g.Held());
    g.SetTrigger(false);
    events = Update(g);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Up);
}

TEST(GamepadPointer, TravelStartsPastTheDeadZoneAndStopsAtTheRadius) {
    GamepadPointer g(kAnchor, kRadius);
    g.SetStick({0.3f, 0.f});
    auto events = Update(g);
    ASSERT_EQ(events.size(), 2u);
    // With a dead zone of 0.25, travel is rescaled over the remaining 0.75: 120 * 0.05 / 0.75 is 8
    // pixels, so leaving the zone causes no jump.
    EXPECT_NEAR(events[1].position.x - kAnchor.x, kRadius * (0.3f - 0.25f) / 0.75f, 1e-3f);
    g.SetStick({1.f, 1.f}); // a corner: the length is clamped to full travel
    events = Update(g);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(glm::length(events[0].position - kAnchor), kRadius, 1e-3f);
}

} // namespace
} // namespace kb
