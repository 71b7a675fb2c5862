/*
 * Hits enemies by calling TakeDamage directly, with no bullet or collision involved, and checks
 * what the death changes: emoji, material, joint drives, contacts, haptic and sound. The fixture
 * registers types and the two materials, then Spawn builds enemies into a template, instantiates
 * it and hands back pointers into the live copy. A probe placed on the death emoji records the
 * enemy's state partway through dying, which fixes the order of the steps. The last two tests
 * cover the random choice of living emojis and the counts in the trace sample.
 */
#include "session/game_sampler.h"
#include "app/game_types.h"
#include "shooting/bullet.h"
#include "enemy_rig.h"
#include "engine/render/material_library.h"
#include "game_test_context.h"
#include "player/on_collision_damage.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kb {
namespace {

// Notes what the enemy looks like at the moment its death emoji appears.
class DeathEmojiProbe final : public Behaviour {
public:
    static constexpr const char* kTypeName = "DeathEmojiProbe";
    Ref<EnemyHealth> health;
    bool seen = false, wasDead = false, livingShown = false, drivesLive = false;
    std::string material;

    // Runs inside the TakeDamage call that activates the emoji object, so the fields hold the
    // state between two steps of the death. `health` must be set before that hit, as it is used
    // without a check.
    void OnEnable() override {
        EnemyHealth* h = health.Get();
        seen = true;
        wasDead = h->IsDead();
        material = h->characterMat->material;
        livingShown = h->GetBehaviour<EnemyEmojiStatus>()->currentStatus->Owner().ActiveSelf();
        // The rig's live spring is 3000 and a limp one is 3, so anything above 3 means the ragdoll
        // has not yet been let go. The first joint stands for all.
        drivesLive = h->GetBehaviour<EnemyActiveRagdoll>()->cJoints.front()->AngularXDrive().positionSpring > 3.f;
    }
};

struct Enemy {
    SceneObject* root;
    EnemyHealth* health;
    EnemyActiveRagdoll* ragdoll;
    EnemyEmojiStatus* emoji;

    bool DeathShown() const { return emoji->deathStatus->Owner().ActiveSelf(); }
    bool LivingShown() const { return emoji->currentStatus->Owner().ActiveSelf(); }
    // One joint that is still stiff makes this false. The exact comparison works because 3 is
    // stored in a float without rounding.
    bool Limp() const {
        for (const Ref<DriveJoint>& j : ragdoll->cJoints)
            if (j->AngularXDrive().positionSpring != 3.f || j->AngularYZDrive().positionDamper != 3.f) return false;
        return true;
    }
};

class EnemyHealthTest : public ::testing::Test {
protected:
    EnemyHealthTest() {
        RegisterGameTypes();
        RegisterTypes<DeathEmojiProbe>();
        ctx.GetApp().Materials().Add(MaterialSettings{.name = "EnemyAlive"});
        ctx.GetApp().Materials().Add(MaterialSettings{.name = "EnemyDead"});
    }
    /// Enemies in a row, awake and past their first frame.
    std::vector<Enemy> Spawn(std::vector<int> healths) {
        group = std::make_unique<Template>("Enemies");
        SceneObject& root = group->CreateObject("Enemies");
        for (size_t i = 0; i < healths.size(); ++i)
            test::AddEnemy(*group, &root, {{float(i) * 3.f, 0.f, 0.f}, 20.f, healths[i]});
        SceneObject& copy = ctx.GetScene().Instantiate(*group);
        ctx.Frames(1);
        std::vector<Enemy> out;
        // Searches under the new copy, not the whole scene, so a second Spawn in one test does not
        // return the first one's enemies.
        for (EnemyHealth* h : copy.GetBehavioursInChildren<EnemyHealth>())
            out.push_back({&h->Owner(), h, h->GetBehaviour<EnemyActiveRagdoll>(), h->GetBehaviour<EnemyEmojiStatus>()});
        return out;
    }

    test::GameTestContext ctx;
    std::unique_ptr<Template> group;
};

TEST_F(EnemyHealthTest, AnEnemyDiesOnTheHitThatLeavesNoPoints) {
    for (int points : {1, 3}) {
        SCOPED_TRACE(points);
        Enemy e = Spawn({points}).front();
        // With 3 points the health reads 2, 1, 0, and the enemy must still be alive before each of
        // these hits, the last included.
        for (int hit = 1; hit <= points; ++hit) {
            ASSERT_FALSE(e.health->IsDead());
            e.health->TakeDamage();
            EXPECT_EQ(e.health->health, points - hit);
        }
        EXPECT_TRUE(e.health->IsDead());
        EXPECT_TRUE(e.DeathShown());
        EXPECT_FALSE(e.LivingShown());
        EXPECT_EQ(e.health->characterMat->material, "EnemyDead");
        // `material` is only a name; this checks that the renderer also resolved it to the
        // library's entry.
        EXPECT_EQ(e.health->characterMat->DrawnMaterial(), ctx.GetApp().Materials().Find("EnemyDead").get());
        EXPECT_TRUE(e.Limp());
        EXPECT_FALSE(e.root->GetBehaviour<Animator>()->GetBool("Run"));
    }
}

// A kill is a moment the hands feel: one medium pulse with its sound, on
// the hit that leaves no points, and none for hits on the dead.
TEST_F(EnemyHealthTest, AKillPulsesOnceWithItsSound) {
    Template level("Level");
    ctx.AddGame(level);
    Enemy e = Spawn({2}).front();
    // Drops what the setup traced, so the lists below can be compared whole and a second pulse or
    // sound would fail them.
    ctx.ClearTrace();
    e.health->TakeDamage();
    EXPECT_TRUE(ctx.EventsOf("haptic").empty()) << "a point left";
    e.health->TakeDamage();
    // Takes the health from 0 to -1: the hit on the dead that must add no event.
    e.health->TakeDamage();
    EXPECT_EQ(ctx.EventsOf("haptic"), (std::vector<std::string>{R"({"kind":"medium"})"}));
    EXPECT_EQ(ctx.EventsOf("sound"), (std::vector<std::string>{R"({"name":"enemy_death"})"}));
}

TEST_F(EnemyHealthTest, HitsOnADeadEnemyOnlyCountDown) {
    Enemy e = Spawn({3}).front();
    for (int i = 0; i < 3; ++i) e.health->TakeDamage();
    ASSERT_TRUE(e.health->IsDead());
    // Undo the visible death by hand: a second death would redo it.
    e.health->characterMat->material = "EnemyAlive";
    e.emoji->deathStatus->Owner().SetActive(false);
    for (const Ref<DriveJoint>& j : e.ragdoll->cJoints) j->SetAngularXDrive(test::kLiveDrive);
    e.health->TakeDamage();
    EXPECT_EQ(e.health->health, -1);
    EXPECT_TRUE(e.health->IsDead());
    EXPECT_EQ(e.health->characterMat->material, "EnemyAlive");
    EXPECT_FALSE(e.DeathShown());
    EXPECT_EQ(e.ragdoll->cJoints.front()->AngularXDrive().positionSpring, test::kLiveDrive.positionSpring);
}

TEST_F(EnemyHealthTest, DeathShowsTheEmojiFirstAndRemovesTheLethalContactsBelowTheEnemy) {
    Enemy e = Spawn({1}).front();
    auto* probe = e.emoji->deathStatus->Owner().AddBehaviour<DeathEmojiProbe>();
    probe->health = e.health;
    // Hips, torso and leg each have a body, hence the three contacts expected below. The spikes
    // lie outside the enemy's root and must keep theirs.
    for (Body* part : e.root->GetBehavioursInChildren<Body>()) part->Owner().AddBehaviour<OnCollisionDamage>();
    SceneObject& spikes = ctx.GetScene().CreateObject("Spikes");
    spikes.AddBehaviour<OnCollisionDamage>();
    ctx.Frames(1);
    ASSERT_EQ(e.root->GetBehavioursInChildren<OnCollisionDamage>().size(), 3u);

    e.health->TakeDamage();
    ASSERT_TRUE(probe->seen);
    // At this moment the living emoji is already off, but the material, the dead flag and the
    // drives are still those of a living enemy.
    EXPECT_FALSE(probe->livingShown);
    EXPECT_EQ(probe->material, "EnemyAlive");
    EXPECT_FALSE(probe->wasDead);
    EXPECT_TRUE(probe->drivesLive);
    EXPECT_TRUE(e.health->IsDead());
    EXPECT_TRUE(e.Limp());
    ctx.Frames(1);
    EXPECT_TRUE(e.root->GetBehavioursInChildren<OnCollisionDamage>().empty());
    EXPECT_NE(spikes.GetBehaviour<OnCollisionDamage>(), nullptr);
}

TEST_F(EnemyHealthTest, AboutOneEnemyInFourShowsTheLivingEmojiAndEveryDeadOneTheDeathEmoji) {
    // Takes the context as a parameter so the same crowd can be built under two seeds. Both emojis
    // start inactive, so one found active after the frame was switched on by the behaviour.
    auto emojiCrowd = [](test::GameTestContext& c, int count) {
        Scene& s = c.GetScene();
        std::vector<EnemyEmojiStatus*> out;
        for (int i = 0; i < count; ++i) {
            SceneObject& root = s.CreateObject("Enemy");
            auto* emoji = root.AddBehaviour<EnemyEmojiStatus>();
            for (Ref<ParticleSystem>* field : {&emoji->currentStatus, &emoji->deathStatus}) {
                SceneObject& e = s.CreateObject("Emoji", &root);
                e.SetActive(false);
                *field = e.AddBehaviour<ParticleSystem>();
            }
            out.push_back(emoji);
        }
        c.Frames(1);
        return out;
    };
    constexpr int kCount = 800;
    std::set<int> shownFirst;
    int shown = 0;
    std::vector<EnemyEmojiStatus*> crowd = emojiCrowd(ctx, kCount);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_FALSE(crowd[i]->deathStatus->Owner().ActiveSelf());
        if (crowd[i]->currentStatus->Owner().ActiveSelf()) {
            ++shown;
            shownFirst.insert(i);
        }
    }
    // The count may run from 141 to 259, nearly five standard deviations either way, so a fair
    // one-in-four draw practically never falls outside.
    EXPECT_GT(shown, kCount / 4 - 60); // 200 expected, 12 is one standard deviation
    EXPECT_LT(shown, kCount / 4 + 60);
    for (EnemyEmojiStatus* e : crowd) {
        e->DeadStatus();
        EXPECT_FALSE(e->currentStatus->Owner().ActiveSelf());
        EXPECT_TRUE(e->deathStatus->Owner().ActiveSelf());
    }

    // Another seed picks other enemies.
    AppOptions options = test::HeadlessOptions();
    options.seed = 2;
    test::GameTestContext other(options);
    std::vector<EnemyEmojiStatus*> otherCrowd = emojiCrowd(other, kCount);
    std::set<int> shownSecond;
    for (int i = 0; i < kCount; ++i)
        if (otherCrowd[i]->currentStatus->Owner().ActiveSelf()) shownSecond.insert(i);
    // Compares which enemies were picked, not how many, since two seeds can well give equal
    // counts.
    EXPECT_NE(shownFirst, shownSecond);
}

TEST_F(EnemyHealthTest, TheTraceSampleCountsLivingEnemiesAndLiveBullets) {
    std::vector<Enemy> enemies = Spawn({1, 1, 1});
    for (int i = 0; i < 2; ++i) ctx.GetScene().CreateObject("Bullet").AddBehaviour<Bullet>();
    ctx.Frames(1);
    nlohmann::json sample = SampleGame(ctx.GetScene());
    EXPECT_EQ(sample["enemies_alive"], 3);
    EXPECT_EQ(sample["bullets"], 2);
    enemies[1].health->TakeDamage();
    ctx.GetScene().Destroy(ctx.GetScene().Find<Bullet>());
    // The sample is taken a frame after the destroy, so the bullet is gone from the scene by then.
    ctx.Frames(1);
    sample = SampleGame(ctx.GetScene());
    EXPECT_EQ(sample["enemies_alive"], 2);
    EXPECT_EQ(sample["bullets"], 1);
    // The key is present even though this test adds no player.
    EXPECT_TRUE(sample.contains("hips"));
}

} // namespace
} // namespace kb
