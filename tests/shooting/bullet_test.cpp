/*
 * Fires hand-built bullets at tagged boxes in a scene without gravity and checks what a contact
 * does: whether the bullet pops, whether the enemy above the box loses health, and how hard the
 * box is pushed. BulletWorld holds the run and makes the bullets, enemies and parts; a test places
 * its targets first, fires, then steps frames and reads the results. A pop is seen through the
 * animator's state and a hit through EnemyHealth on the root. Timing matters throughout, since one
 * frame is one physics step of 0.02 s.
 */
#include "app/game_types.h"
#include "shooting/bullet.h"
#include "enemies/enemy_health.h"
#include "engine/anim/animator.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace kb {
namespace {

constexpr float kDt = 0.02f; // one physics step per frame
constexpr float kPushed = 1.5f; // m/s: the 500x push gives the 1 kg part about 3; the 10 g bullet's own impact under 0.3
constexpr int kStartHealth = 10;

// The smallest controller a bullet can pop with: Fly goes to Pop on the T_Pop trigger. Popped()
// compares the state's name, so "Pop" must stay the same in both places. Without `fly` the first
// state has no clip and so no animation events.
std::shared_ptr<AnimatorController> PopController(std::shared_ptr<AnimationClip> fly = nullptr) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "BulletPop";
    c->parameters = {{"T_Pop", AnimatorParameterKind::Trigger, false}};
    c->states = {{"Fly", std::move(fly), 1.f}, {"Pop", nullptr, 1.f}};
    c->transitions = {{"Fly", "Pop", {{AnimatorConditionKind::Trigger, "T_Pop"}}, -1.f, 0.f}};
    return c;
}

// A gravity-free stage for bullets: targets under roots carrying EnemyHealth.
class BulletWorld {
public:
    BulletWorld() {
        RegisterGameTypes();
        // The context already runs frames of kDt; the physics step has to match it, or counts of
        // frames would no longer be counts of steps.
        ctx.GetScene().GetTime().fixedDeltaTime = kDt;
    }
    // At 10 m/s the bullet covers 0.2 m a frame. A part centred 2 m away has its face at 1.75 m,
    // and the 0.1 m radius leaves a gap of 1.65 m, so contact comes at about the ninth frame.
    SceneObject& Fire(Vec3 from, Vec3 velocity, std::shared_ptr<AnimationClip> fly = nullptr) {
        SceneObject& o = ctx.GetScene().CreateObject("Bullet");
        o.GetTransform().SetPosition(from);
        Body* b = o.AddBehaviour<Body>();
        b->SetMass(0.01f);
        b->SetUseGravity(false);
        o.AddBehaviour<SphereCollider>()->SetRadius(0.1f);
        o.AddBehaviour<Animator>()->controller = PopController(std::move(fly));
        o.AddBehaviour<Bullet>();
        b->SetVelocity(velocity);
        return o;
    }
    /// A root with EnemyHealth, so a hit on anything below it would show.
    EnemyHealth& Enemy() {
        SceneObject& root = ctx.GetScene().CreateObject("Enemy");
        EnemyHealth* h = root.AddBehaviour<EnemyHealth>();
        h->health = kStartHealth;
        return *h;
    }
    /// A box below `owner`: a 1 kg gravity-free body, or static geometry.
    SceneObject& Part(EnemyHealth& owner, const char* tag, Vec3 at, bool body = true) {
        // Enemy roots stay at the origin, so `at` is the same place in the world and below the
        // root.
        SceneObject& o = ctx.GetScene().CreateObject("Part", &owner.Owner());
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        if (body) o.AddBehaviour<Body>()->SetUseGravity(false);
        o.AddBehaviour<BoxCollider>()->SetSize(Vec3(0.5f));
        return o;
    }
    /// Runs frames until the bullet pops, at most `limit`; the frames run.
    int UntilPopped(const SceneObject& bullet, int limit) {
        // A result equal to `limit` may mean a pop on the last frame or none at all, so callers
        // ask for less than `limit`.
        int n = 0;
        while (n < limit && !Popped(bullet)) {
            ctx.Frames(1);
            ++n;
        }
        return n;
    }
    static bool Popped(const SceneObject& bullet) { return bullet.GetBehaviour<Animator>()->CurrentStateName() == "Pop"; }
    static bool HasBullet(const SceneObject& bullet) { return bullet.GetBehaviour<Bullet>() != nullptr; }
    static Vec3 VelocityOf(const SceneObject& o) { return o.GetBehaviour<Body>()->Velocity(); }

    test::GameTestContext ctx{test::HeadlessOptions(kDt)};
};

TEST(Bullet, EnemiesAndWallsPopTheBulletAndOnlyEnemiesArePushedAndHurt) {
    // `body` picks a dynamic target or static geometry; `hurts` stands for both the lost health
    // and the push.
    struct Case {
        const char* tag;
        bool body, pops, hurts;
    };
    for (const Case& c : {Case{"Enemy", true, true, true}, Case{"Wall", false, true, false},
                          Case{"Untagged", true, false, false}, Case{"Player", true, false, false}}) {
        SCOPED_TRACE(c.tag);
        BulletWorld w;
        EnemyHealth& enemy = w.Enemy();
        SceneObject& target = w.Part(enemy, c.tag, {2.f, 0.f, 0.f}, c.body);
        SceneObject& bullet = w.Fire({0.f, 0.f, 0.f}, {10.f, 0.f, 0.f});
        // Contact near frame 9 leaves about 11 frames, or 0.22 s, for a popped bullet's behaviour
        // to be removed.
        w.ctx.Frames(20);
        EXPECT_EQ(BulletWorld::Popped(bullet), c.pops);
        // All four targets hang below an EnemyHealth, the wall too, so it is the tag and not the
        // parent that decides the damage.
        EXPECT_EQ(enemy.health, c.hurts ? kStartHealth - 1 : kStartHealth);
        if (c.body) {
            // An ignored part still gets the bullet's bump, so the test is against kPushed and not
            // against zero.
            EXPECT_EQ(BulletWorld::VelocityOf(target).x > kPushed, c.hurts);
        }
        // Popped bullets lose their behaviour 0.1 s later; the others keep it.
        EXPECT_EQ(BulletWorld::HasBullet(bullet), !c.pops);
        // The object itself outlasts the pop; only the behaviour has gone.
        EXPECT_NE(w.ctx.GetScene().FindObject("Bullet"), nullptr);
    }
}

TEST(Bullet, AnIgnoredContactLeavesTheBulletReadyForALaterWall) {
    for (const char* tag : {"Untagged", "Player"}) {
        SCOPED_TRACE(tag);
        BulletWorld w;
        EnemyHealth& enemy = w.Enemy();
        w.Part(enemy, tag, {2.f, 0.f, 0.f});
        w.Part(enemy, "Wall", {-2.f, 0.f, 0.f}, false);
        SceneObject& bullet = w.Fire({0.f, 0.f, 0.f}, {10.f, 0.f, 0.f});
        w.ctx.Frames(15);
        ASSERT_FALSE(BulletWorld::Popped(bullet));
        // The contact has changed the velocity, so it is set afresh. The wall's face is at most
        // 3.3 m of travel away, about 17 frames, well inside the limit of 30.
        bullet.GetBehaviour<Body>()->SetVelocity({-10.f, 0.f, 0.f});
        EXPECT_LT(w.UntilPopped(bullet, 30), 30);
        EXPECT_EQ(enemy.health, kStartHealth);
    }
}

TEST(Bullet, TwoEnemyPartsTouchedAtOnceAreTwoHits) {
    for (bool sameEnemy : {true, false}) {
        SCOPED_TRACE(sameEnemy ? "one enemy" : "two enemies");
        BulletWorld w;
        EnemyHealth& first = w.Enemy();
        // With one enemy both names refer to the same health, so the two hits add up there: 10
        // becomes 8.
        EnemyHealth& second = sameEnemy ? first : w.Enemy();
        // The bullet flies into the seam between the two parts.
        SceneObject& upper = w.Part(first, "Enemy", {2.f, 0.3f, 0.f});
        // The boxes reach to 0.05 m either side of the axis, a gap of 0.1 m. The bullet is 0.2 m
        // across, so it can't slip through and meets both edges in the same step.
        SceneObject& lower = w.Part(second, "Enemy", {2.f, -0.3f, 0.f});
        SceneObject& bullet = w.Fire({0.f, 0.f, 0.f}, {10.f, 0.f, 0.f});
        ASSERT_LT(w.UntilPopped(bullet, 30), 30);
        if (sameEnemy) {
            EXPECT_EQ(first.health, kStartHealth - 2);
        } else {
            EXPECT_EQ(first.health, kStartHealth - 1);
            EXPECT_EQ(second.health, kStartHealth - 1);
        }
        // Each part is pushed away from the bullet's origin over the next step.
        w.ctx.Frames(1);
        EXPECT_GT(BulletWorld::VelocityOf(upper).y, kPushed);
        EXPECT_LT(BulletWorld::VelocityOf(lower).y, -kPushed);
    }
}

TEST(Bullet, TheBehaviourGoesATenthOfASecondAfterThePopAndLaterContactsDoNothing) {
    BulletWorld w;
    EnemyHealth& enemy = w.Enemy();
    w.Part(enemy, "Wall", {2.f, 0.f, 0.f}, false);
    SceneObject& late = w.Part(enemy, "Enemy", {-2.f, 0.f, 0.f});
    SceneObject& bullet = w.Fire({0.f, 0.f, 0.f}, {10.f, 0.f, 0.f});
    ASSERT_LT(w.UntilPopped(bullet, 30), 30);
    w.ctx.Frames(3); // 0.06 s
    EXPECT_TRUE(BulletWorld::HasBullet(bullet));
    w.ctx.Frames(3); // 0.12 s
    EXPECT_FALSE(BulletWorld::HasBullet(bullet));
    // Sent back at the enemy part after its behaviour has gone; 40 frames allow 8 m of flight,
    // more than enough to reach it.
    bullet.GetBehaviour<Body>()->SetVelocity({-10.f, 0.f, 0.f});
    w.ctx.Frames(40);
    EXPECT_EQ(enemy.health, kStartHealth);
    // A speed below zero proves that the bullet did arrive, so the unchanged health is not just a
    // miss.
    EXPECT_LT(BulletWorld::VelocityOf(late).x, 0.f);  // only the bullet's own impact, away from it
    EXPECT_GT(BulletWorld::VelocityOf(late).x, -0.5f);
}

TEST(Bullet, ItsAnimationMakesTheBodyDynamicThroughEnableCollision) {
    BulletWorld w;
    auto fly = std::make_shared<AnimationClip>();
    fly->name = "BulletFly";
    fly->length = 1.f;
    // The event falls between the two checks: 3 frames end at 0.06 s, 8 frames at 0.16 s.
    fly->events = {{0.1f, "EnableCollision"}};
    SceneObject& bullet = w.Fire({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, fly);
    Body* body = bullet.GetBehaviour<Body>();
    // Fire() makes a dynamic body, so it has to be made kinematic first for the event's effect to
    // show.
    body->SetKinematic(true);
    w.ctx.Frames(3);
    EXPECT_TRUE(body->IsKinematic());
    w.ctx.Frames(5);
    EXPECT_FALSE(body->IsKinematic());
}

} // namespace
} // namespace kb
