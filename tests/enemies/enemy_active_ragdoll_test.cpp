#include "app/game_types.h"
#include "enemy_rig.h"
#include "engine/math/math_util.h"
#include "flow/game_manager.h"
#include "flow/levels_container.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace kb {
namespace {

using test::kEnemyHipsHeight;
using test::LevelSetup;

// One frame per physics step, so a jump added in a frame shows in the next.
constexpr float kDt = 0.02f;
// A jump gives the 20 kg enemy about 1 m/s; nothing else pushes it sideways.
constexpr float kJumpDeltaV = 0.4f;
const Vec3 kTowardsPlayer{1.f, 0.f, 0.f};

// A game whose manager builds the enemy level at the first frame.
class EnemyWorld {
public:
    explicit EnemyWorld(const LevelSetup& setup) {
        RegisterGameTypes();
        ctx.GetScene().GetTime().fixedDeltaTime = kDt;
        ctx.GetApp().GetPhysics().SetLayerName(test::kPlayerLayer, "Player");
        level = test::EnemyLevel(setup);
        manager = &ctx.AddGame(*level);
        ctx.Frames(1);
        FindEnemy();
    }
    /// After a level was built again: the new copy's enemy and player.
    void FindEnemy() {
        Scene& s = ctx.GetScene();
        movement = s.Find<EnemyActiveRagdollMovement>();
        ragdoll = s.Find<EnemyActiveRagdoll>();
        hipsBody = movement->hips->Owner().GetBehaviour<Body>();
        playerHips = s.Find<PlayerMovement>()->Hips();
    }
    /// Builds the level again the way the end screen's button does: during
    /// a frame, so the old copy is gone before the new one's first step.
    void Rebuild() {
        manager->Invoke("Init", 0.f);
        ctx.Frames(1);
        FindEnemy();
    }
    /// Runs `n` frames; returns the frames (counted from 0) whose physics
    /// step gave the hips a sideways kick: the jumps.
    std::vector<int> JumpFrames(int n) {
        std::vector<int> out;
        Vec3 before = hipsBody->Velocity();
        for (int i = 0; i < n; ++i) {
            ctx.Frames(1);
            Vec3 dv = hipsBody->Velocity() - before;
            before = hipsBody->Velocity();
            if (Magnitude(Vec3(dv.x, 0.f, dv.z)) > kJumpDeltaV) out.push_back(i);
        }
        return out;
    }
    bool Running() const { return movement->anim->GetBool("Run"); }
    /// Degrees between the hips' steering target and a look along `d`.
    float SteeringError(Vec3 d) const { return Angle(movement->hips->TargetRotation(), LookRotation(d)); }
    Quat TorsoTarget() const { return movement->torso->TargetRotation(); }
    SceneObject& AddWall(float x) {
        SceneObject& wall = ctx.GetScene().CreateObject("Wall");
        wall.SetTag("Wall");
        wall.GetTransform().SetPosition({x, kEnemyHipsHeight, 0.f});
        wall.AddBehaviour<BoxCollider>()->SetSize({1.f, 20.f, 20.f});
        return wall;
    }

    test::GameTestContext ctx{test::HeadlessOptions(kDt)};
    std::unique_ptr<Template> level;
    GameManager* manager = nullptr;
    EnemyActiveRagdollMovement* movement = nullptr;
    EnemyActiveRagdoll* ragdoll = nullptr;
    Body* hipsBody = nullptr;
    Transform* playerHips = nullptr;
};

LevelSetup PlayerAt(Vec3 hips, float radius = 20.f) {
    LevelSetup s;
    s.playerHips = hips;
    s.enemy.detectionDist = radius;
    return s;
}

TEST(EnemyActiveRagdoll, DetectionNeedsAClearLineAndADistanceStrictlyBelowTheRadius) {
    struct Case {
        const char* what;
        float playerX, radius;
        std::optional<float> wallX;
        bool detected;
    };
    const Case cases[] = {
        {"exactly at the radius", 5.f, 5.f, {}, false},
        {"a hair inside the radius", 5.f, 5.001f, {}, true},
        {"a hair closer", 4.999f, 5.f, {}, true},
        {"far outside", 30.f, 20.f, {}, false},
        {"behind a wall", 10.f, 20.f, 5.f, false},
        {"a wall beyond the player", 10.f, 20.f, 15.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSetup setup = PlayerAt({c.playerX, kEnemyHipsHeight, 0.f}, c.radius);
        setup.wallX = c.wallX;
        EnemyWorld w(setup);
        w.ctx.Frames(30);
        EXPECT_EQ(w.movement->isPlayerDetected, c.detected);
        EXPECT_EQ(w.Running(), c.detected);
        EXPECT_EQ(w.SteeringError(kTowardsPlayer) < 5.f, c.detected);
    }
}

TEST(EnemyActiveRagdoll, OnceDetectedThePlayerStaysDetectedFarAwayAndBehindAWall) {
    EnemyWorld w(PlayerAt({10.f, kEnemyHipsHeight, 0.f}));
    w.ctx.Frames(5);
    ASSERT_TRUE(w.movement->isPlayerDetected);
    w.playerHips->SetPosition({-500.f, kEnemyHipsHeight, 0.f});
    w.AddWall(-8.f);
    std::vector<int> jumps = w.JumpFrames(150);
    EXPECT_TRUE(w.movement->isPlayerDetected);
    EXPECT_TRUE(w.Running());
    EXPECT_LT(w.SteeringError(-kTowardsPlayer), 2.f);
    ASSERT_FALSE(jumps.empty());
    EXPECT_LT(w.hipsBody->Velocity().x, -kJumpDeltaV); // jumped at the player, behind the wall
}

TEST(EnemyActiveRagdoll, AFarEnemyThatHasNotSeenThePlayerSleepsUntilTouchedOrNeared) {
    const float rest = 20.f + EnemyActiveRagdollMovement::kRestMargin;
    EnemyWorld w(PlayerAt({rest + 5.f, kEnemyHipsHeight, 0.f}));
    Animator* anim = w.movement->anim.Get();
    w.ctx.Frames(5);
    EXPECT_TRUE(w.ragdoll->IsResting());
    EXPECT_TRUE(w.hipsBody->IsSleeping());
    EXPECT_FALSE(anim->IsActiveAndEnabled());
    const Vec3 still = w.hipsBody->Position();
    w.ctx.Frames(60);
    EXPECT_EQ(w.hipsBody->Position(), still);

    // A push wakes it as it wakes any body; once still it sleeps again.
    const Quat facing = w.hipsBody->Rotation();
    w.hipsBody->AddTorque({0.f, 3.f, 0.f}, ForceMode::VelocityChange);
    EXPECT_FALSE(w.hipsBody->IsSleeping());
    w.ctx.Frames(1);
    EXPECT_GT(Angle(w.hipsBody->Rotation(), facing), 0.1f);
    w.ctx.Frames(300);
    EXPECT_TRUE(w.ragdoll->IsResting());
    EXPECT_TRUE(w.hipsBody->IsSleeping());

    // Just inside the rest distance it stands awake and animated, not yet chasing.
    w.playerHips->SetPosition({rest - 1.f, kEnemyHipsHeight, 0.f});
    w.ctx.Frames(2);
    EXPECT_FALSE(w.ragdoll->IsResting());
    EXPECT_FALSE(w.hipsBody->IsSleeping());
    EXPECT_TRUE(anim->IsActiveAndEnabled());
    EXPECT_FALSE(w.movement->isPlayerDetected);
    w.playerHips->SetPosition({10.f, kEnemyHipsHeight, 0.f});
    w.ctx.Frames(2);
    EXPECT_TRUE(w.movement->isPlayerDetected);

    // Once it chases, no distance puts it to rest.
    w.playerHips->SetPosition({rest + 50.f, kEnemyHipsHeight, 0.f});
    w.ctx.Frames(30);
    EXPECT_FALSE(w.ragdoll->IsResting());
    EXPECT_FALSE(w.hipsBody->IsSleeping());
}

TEST(EnemyActiveRagdoll, JumpsOnlyFromTheGroundAndNotFromAbovePlayer) {
    struct Case {
        const char* what;
        float playerY;
        bool ground, jumps;
    };
    const Case cases[] = {
        {"hips 0.01 above the player's", kEnemyHipsHeight - 0.01f, true, false},
        {"level with the player", kEnemyHipsHeight, true, true},
        {"below the player", kEnemyHipsHeight + 0.5f, true, true},
        {"in the air", kEnemyHipsHeight, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSetup setup = PlayerAt({10.f, c.playerY, 0.f});
        if (!c.ground) setup.groundTop.reset();
        EnemyWorld w(setup);
        std::vector<int> jumps = w.JumpFrames(100);
        EXPECT_EQ(!jumps.empty(), c.jumps);
        EXPECT_EQ(w.movement->isGrounded, c.ground);
        EXPECT_TRUE(w.Running());
        EXPECT_LT(w.SteeringError(kTowardsPlayer), 2.f);
        if (c.jumps) {
            EXPECT_GT(w.hipsBody->Velocity().x, kJumpDeltaV);
        }
    }
}

TEST(EnemyActiveRagdoll, AnEnemyInTheAirJumpsOnceAProbeFindsGround) {
    LevelSetup setup = PlayerAt({10.f, kEnemyHipsHeight, 0.f});
    setup.groundTop.reset();
    EnemyWorld w(setup);
    EXPECT_TRUE(w.JumpFrames(60).empty());
    SceneObject& ground = w.ctx.GetScene().CreateObject("Ground");
    ground.GetTransform().SetPosition({0.f, kEnemyHipsHeight - 1.f, 0.f});
    ground.AddBehaviour<BoxCollider>()->SetSize({100.f, 1.f, 100.f});
    std::vector<int> jumps = w.JumpFrames(10);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_LE(jumps[0], 7); // the next probe, 0.1 s at most, then the step after
    EXPECT_TRUE(w.movement->isGrounded);
}

TEST(EnemyActiveRagdoll, JumpsAreAtLeastASecondAndAFrameApart) {
    EnemyWorld w(PlayerAt({80.f, kEnemyHipsHeight, 0.f}, 100.f));
    std::vector<int> jumps = w.JumpFrames(600);
    ASSERT_GE(jumps.size(), 6u);
    // The first pass, before the first ground probe, never jumps; the
    // second, a frame later, does.
    EXPECT_EQ(jumps[0], 1);
    int shortest = 1000, longest = 0;
    for (size_t i = 1; i < jumps.size(); ++i) {
        shortest = std::min(shortest, jumps[i] - jumps[i - 1]);
        longest = std::max(longest, jumps[i] - jumps[i - 1]);
    }
    EXPECT_GE(shortest, 51); // 1 s of waiting, then one frame
    EXPECT_LE(longest, 91);  // 1.8 s, then one frame
    EXPECT_GT(longest, shortest); // the pause is drawn afresh each time
}

TEST(EnemyActiveRagdoll, TheFinishMidSwayStopsRunAtOnceAndTheSwayAfterItsCycle) {
    EnemyWorld w(PlayerAt({10.f, kEnemyHipsHeight, 0.f}));
    w.ctx.Frames(15); // 0.3 s into the first swing
    ASSERT_TRUE(w.Running());
    const Quat midSway = w.TorsoTarget();
    ASSERT_GT(Angle(midSway, Identity()), 1.f);
    w.manager->_isFinished = true;
    w.ctx.Frames(1);
    EXPECT_FALSE(w.Running());
    int lastChange = -1;
    Quat previous = w.TorsoTarget();
    std::vector<int> jumps;
    Vec3 before = w.hipsBody->Velocity();
    for (int i = 0; i < 150; ++i) {
        w.ctx.Frames(1);
        if (Angle(previous, w.TorsoTarget()) > 1e-4f) lastChange = i;
        previous = w.TorsoTarget();
        EXPECT_FALSE(w.Running());
        Vec3 dv = w.hipsBody->Velocity() - before;
        before = w.hipsBody->Velocity();
        if (Magnitude(Vec3(dv.x, 0.f, dv.z)) > kJumpDeltaV) jumps.push_back(i);
    }
    EXPECT_TRUE(jumps.empty());
    // The cycle in progress ended on its second swing's target, within the
    // 0.7 s it had left, and the torso stayed there.
    EXPECT_GT(lastChange, 10);
    EXPECT_LT(lastChange, 40);
    EXPECT_LT(Angle(w.TorsoTarget(), Euler(0.f, -45.f, 0.f)), 0.01f);
}

TEST(EnemyActiveRagdoll, TheNextLevelAfterAWinOrALossDetectsRunsJumpsAndSways) {
    struct Case {
        const char* what;
        bool won;
        int levelNum; // the level the end screen builds
    };
    const Case cases[] = {
        {"after a loss", false, 0},
        {"after a win", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyWorld w(PlayerAt({10.f, kEnemyHipsHeight, 0.f}));
        w.manager->OnLevelStarted();
        w.ctx.Frames(20);
        ASSERT_TRUE(w.Running());
        const EnemyActiveRagdollMovement* old = w.movement;
        w.manager->OnLevelFinished(c.won);
        EXPECT_EQ(w.manager->IsFinished(), c.won);
        w.Rebuild();
        ASSERT_NE(w.movement, old);
        EXPECT_EQ(w.manager->LevelNum(), c.levelNum);
        EXPECT_FALSE(w.manager->IsFinished());
        w.manager->OnLevelStarted();
        float widest = 0.f;
        std::vector<int> jumps;
        Vec3 before = w.hipsBody->Velocity();
        for (int i = 0; i < 200; ++i) {
            w.ctx.Frames(1);
            widest = std::max(widest, Angle(w.TorsoTarget(), Identity()));
            Vec3 dv = w.hipsBody->Velocity() - before;
            before = w.hipsBody->Velocity();
            if (Magnitude(Vec3(dv.x, 0.f, dv.z)) > kJumpDeltaV) jumps.push_back(i);
        }
        EXPECT_TRUE(w.movement->isPlayerDetected);
        EXPECT_TRUE(w.Running());
        EXPECT_LT(w.SteeringError(kTowardsPlayer), 2.f);
        EXPECT_TRUE(w.movement->isGrounded);
        EXPECT_FALSE(jumps.empty());
        EXPECT_GT(w.hipsBody->Velocity().x, 0.f); // the jumps carry it at the player
        EXPECT_NEAR(widest, 45.f, 0.01f);
    }
}

TEST(EnemyActiveRagdoll, BodiesGetTheSolverSettingsBeforeTheFirstFrameAndGoLimpWhenDisabled) {
    EnemyWorld w(PlayerAt({10.f, kEnemyHipsHeight, 0.f}));
    ASSERT_EQ(w.ragdoll->rbs.size(), 3u);
    ASSERT_EQ(w.ragdoll->cJoints.size(), 3u);
    for (const Ref<Body>& r : w.ragdoll->rbs) {
        EXPECT_EQ(r->SolverIterations(), 12);
        EXPECT_EQ(r->SolverVelocityIterations(), 6);
        EXPECT_EQ(r->MaxAngularVelocity(), 20.f);
    }
    w.ctx.Frames(20);
    ASSERT_TRUE(w.Running());
    w.ragdoll->DisableActiveRagdoll();
    EXPECT_FALSE(w.Running());
    EXPECT_FALSE(w.movement->isPlayerDetected);
    for (const Ref<Body>& r : w.ragdoll->rbs) EXPECT_FALSE(r->FreezeRotation()) << r->Owner().Name();
    for (const Ref<DriveJoint>& r : w.ragdoll->cJoints)
        for (const JointDrive& d : {r->AngularXDrive(), r->AngularYZDrive()}) {
            EXPECT_EQ(d.positionSpring, 3.f) << r->Owner().Name();
            EXPECT_EQ(d.positionDamper, 3.f);
            EXPECT_EQ(d.maximumForce, test::kLiveDrive.maximumForce);
        }
}

TEST(EnemyActiveRagdoll, CastTargetMeetsTheNamedLayerWithinItsLength) {
    EnemyWorld w(PlayerAt({10.f, kEnemyHipsHeight, 0.f}));
    const RaycastTarget* sight = RaycastTarget::Instance();
    ASSERT_TRUE(sight);
    const Transform& from = w.movement->hips->GetTransform();
    EXPECT_TRUE(sight->CastTarget(from, *w.playerHips, "Player"));
    EXPECT_TRUE(sight->CastTarget(from, *w.playerHips, 9.5f, "Player"));
    EXPECT_FALSE(sight->CastTarget(from, *w.playerHips, 8.5f, "Player")); // the box starts 9 units away
    EXPECT_FALSE(sight->CastTarget(from, *w.playerHips, "Default"));
    EXPECT_TRUE(sight->CastTagTarget(from, *w.playerHips, "Enemy"));
    EXPECT_FALSE(sight->CastTagTarget(from, *w.playerHips, "Player"));
}

} // namespace
} // namespace kb
