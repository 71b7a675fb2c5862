// The shipped bullet templates and the hit effect in a headless run: what a
// bullet is made of, its flight from the launch force of a shot, its reach,
// its pop, and the timers that clear them away.
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "game_test_context.h"
#include "props/destroy_timer.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

class BulletTemplatesTest : public ::testing::TestWithParam<const char*> {
protected:
    SceneObject& Spawn(const char* name, Vec3 at = {0.f, 5.f, 0.f}) {
        const Template* t = content.Find(name);
        if (!t) throw std::runtime_error(std::string("no template ") + name);
        return ctx.GetScene().Instantiate(*t, at, Identity());
    }

    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
};

TEST_P(BulletTemplatesTest, IsALightDynamicSphereOnTheBulletLayerWithItsPopAndTimer) {
    SceneObject& bullet = Spawn(GetParam());
    EXPECT_EQ(bullet.Layer(), Physics::NameToLayer("Bullet"));
    Body* body = bullet.GetBehaviour<Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->Mass(), 0.1f, 0.05f);
    EXPECT_FALSE(body->IsKinematic());
    ASSERT_NE(bullet.GetBehaviour<SphereCollider>(), nullptr);
    Animator* anim = bullet.GetBehaviour<Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller, nullptr);
    EXPECT_EQ(anim->controller->name, "bullet");
    DestroyTimer* timer = bullet.GetBehaviour<DestroyTimer>();
    ASSERT_NE(timer, nullptr);
    EXPECT_GE(timer->timer, 2.f);
    EXPECT_LE(timer->timer, 6.f);
}

// The shot adds its launch force in the same call that makes the copy, before
// the copy's first frame: the bullet must take it then and fly, and its fly
// clip must leave it flying.
TEST_P(BulletTemplatesTest, TheLaunchForceAddedRightAfterTheCopySendsItFlying) {
    SceneObject& bullet = Spawn(GetParam());
    Body* body = bullet.GetBehaviour<Body>();
    body->AddForce(Vec3(34.f, 0.f, 0.f) * 5.f, ForceMode::Force); // a full stick to the right
    ctx.Frames(3);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_GT(body->Velocity().x, 15.f);
    ctx.Seconds(0.3f);
    EXPECT_GT(body->Position().x, 5.f);
    EXPECT_LT(body->Position().y, 5.f); // and it drops on the way
}

// The guns fire 0.2 m in front of the plane the characters stand in; a bullet
// from there still strikes a body part a tenth of a metre thick standing in
// that plane and pops on it.
TEST_P(BulletTemplatesTest, ItsHitSphereReachesAThinLimbInThePlaneOfPlay) {
    SceneObject& limb = ctx.GetScene().CreateObject("Limb");
    limb.SetTag("Wall");
    limb.GetTransform().SetPosition({3.f, 5.f, 0.f});
    limb.AddBehaviour<BoxCollider>()->SetSize({0.36f, 2.f, 0.1f});
    ctx.Frames(1);
    SceneObject& bullet = Spawn(GetParam(), {0.f, 5.f, -0.2f});
    Body* body = bullet.GetBehaviour<Body>();
    body->AddForce(Vec3(17.f, 0.f, 0.f) * 5.f, ForceMode::Force); // half a stick

    ctx.Seconds(0.5f);
    // Nothing else is there to pop it on.
    EXPECT_EQ(bullet.GetBehaviour<Animator>()->CurrentStateName(), "Pop");
    EXPECT_LT(body->Velocity().x, 17.f) << "the glancing hit took some of its speed";
}

TEST_P(BulletTemplatesTest, PopSparksAndSwellsTheLookThenShrinksItAwayButNotTheCollider) {
    SceneObject& bullet = Spawn(GetParam());
    Animator* anim = bullet.GetBehaviour<Animator>();
    const float radius = bullet.GetBehaviour<SphereCollider>()->Radius();
    Transform* look = bullet.GetTransform().Find("Look");
    ASSERT_NE(look, nullptr);
    ctx.Frames(2);
    EXPECT_EQ(anim->CurrentStateName(), "Fly");
    EXPECT_FLOAT_EQ(look->LocalScale().x, 1.f);
    Transform* spark = bullet.GetTransform().Find("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->Owner().ActiveInHierarchy()); // no spark in flight
    anim->SetTrigger("T_Pop");
    float largest = 0.f;
    bool sparked = false;
    for (int frame = 0; frame < 30; ++frame) {
        ctx.Frames(1);
        largest = std::max(largest, look->LocalScale().x);
        // Headless, an effect that only shows plays but is not stepped (HitEffectTemplateTest draws one).
        if (spark->Owner().ActiveInHierarchy()) sparked = sparked || spark->Owner().GetBehaviour<ParticleSystem>()->IsPlaying();
    }
    EXPECT_TRUE(sparked); // the hit's spark bursts with the pop
    EXPECT_EQ(anim->CurrentStateName(), "Pop");
    EXPECT_GT(largest, 1.3f);
    EXPECT_NEAR(look->LocalScale().x, 0.f, 1e-3f);
    EXPECT_NEAR(look->LocalScale().y, 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(bullet.GetBehaviour<SphereCollider>()->Radius(), radius);
}

TEST_P(BulletTemplatesTest, IsRemovedByItsTimer) {
    SceneObject& bullet = Spawn(GetParam());
    Ref<SceneObject> ref(&bullet);
    const float timer = bullet.GetBehaviour<DestroyTimer>()->timer;
    ctx.Seconds(timer - 0.2f);
    EXPECT_TRUE(ref);
    ctx.Seconds(0.4f);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BulletTemplatesTest, ::testing::Values("bullet_round", "bullet_duck"));

TEST(HitEffectTemplateTest, BurstsOnceThenGoes) {
    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
    const Template* t = content.Find("hit_effect");
    ASSERT_NE(t, nullptr);
    SceneObject& effect = ctx.GetScene().Instantiate(*t, {1.f, 2.f, 0.f}, Identity());
    Ref<SceneObject> ref(&effect);
    ctx.Frames(2);
    ParticleSystem* ps = effect.GetBehaviour<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->effect, "hitSparks");
    // Stepped as a run that draws steps it (a headless one leaves it be).
    auto drawn = [&](float seconds) {
        for (float t = 0.f; t < seconds; t += 0.02f) ctx.GetApp().Rendering().StepParticles(ctx.GetScene(), 0.02f, true);
    };
    drawn(0.02f);
    EXPECT_GT(ps->Emitter().ParticleCount(), 5);
    drawn(0.6f);
    EXPECT_EQ(ps->Emitter().ParticleCount(), 0); // a short burst, not a stream
    ctx.Seconds(1.f);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace kb
