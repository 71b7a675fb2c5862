// A trigger box over a floor that wakes a sleeping mover: only the
// character's entry switches its targets on, and only the first one counts.
#include "props/activate_on_enter.h"

#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

struct TriggerScene {
    TriggerScene() {
        Scene& s = ctx.GetScene();
        SceneObject& floor = s.CreateObject("Floor");
        floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        floor.AddBehaviour<BoxCollider>()->SetSize({40.f, 1.f, 40.f});
        mover = &s.CreateObject("Mover");
        mover->SetActive(false);
        SceneObject& box = s.CreateObject("Trigger");
        box.GetTransform().SetPosition({0.f, 2.f, 0.f});
        auto* collider = box.AddBehaviour<BoxCollider>();
        collider->SetSize(Vec3(4.f));
        collider->SetTrigger(true);
        trigger = box.AddBehaviour<ActivateOnEnter>();
        trigger->targets = {mover};
        ctx.Frames(1);
    }
    SceneObject& Ball(const std::string& tag, float x) {
        SceneObject& o = ctx.GetScene().CreateObject("Ball");
        o.SetTag(tag);
        o.GetTransform().SetPosition({x, 1.f, 0.f});
        o.AddBehaviour<Body>();
        o.AddBehaviour<SphereCollider>()->SetRadius(0.5f);
        return o;
    }

    test::GameTestContext ctx;
    SceneObject* mover = nullptr;
    ActivateOnEnter* trigger = nullptr;
};

TEST(ActivateOnEnter, OnlyTheCharactersEntryWakesTheTargets) {
    for (const char* tag : {"Enemy", "Untagged", "Player"}) {
        TriggerScene s;
        s.Ball(tag, 0.f);
        s.Ball("Player", 10.f); // outside the box
        s.ctx.Seconds(0.5f);
        EXPECT_EQ(s.mover->ActiveSelf(), std::string(tag) == "Player") << tag;
    }
}

TEST(ActivateOnEnter, ALaterEntryDoesNothingMore) {
    TriggerScene s;
    s.Ball("Player", 0.f);
    s.ctx.Seconds(0.5f);
    ASSERT_TRUE(s.mover->ActiveSelf());
    s.mover->SetActive(false); // its work done, the target went to sleep again
    s.Ball("Player", 0.5f);
    s.ctx.Seconds(0.5f);
    EXPECT_FALSE(s.mover->ActiveSelf());
}

} // namespace
} // namespace kb
