/*
 * Runs a character with recoil shooting in a headless game and checks what a scripted touch does
 * to its shots, bodies, bullets, hands, camera and haptics. The fixture builds the scene by hand:
 * templates for the joystick and the bullet, body parts with bodies, and the behaviours on one
 * root object. A test sets a touch script, usually starts the level, runs frames, then reads the
 * objects through raw pointers or the context's event trace. Script frames count from 0 and
 * starting the level uses up frame 0, so the frames run after it begin with 1.
 */
#include "shooting/player_shooting.h"

#include "app/game_types.h"
#include "camera/camera_follow.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "flow/game_manager.h"
#include "flow/levels_container.h"
#include "game_test_context.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"
#include "player/arm_fix.h"
#include "player/characters_gravity.h"
#include "player/player.h"
#include "player/player_health.h"
#include "player/player_movement.h"
#include "player/ragdoll_activator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

constexpr float kJump = 5.f;
constexpr float kHead = 1.5f;
constexpr float kBulletMass = 0.1f;

// Measures the distance between the two points rather than comparing each component; a NaN in
// either one gives false.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// A character floating in space (no gravity, so velocities show the recoil
// alone) with its full set of behaviours, a follow camera, the floating
// joystick's input and a game whose action phase the test starts.
class PlayerShootingTest : public ::testing::Test {
protected:
    PlayerShootingTest() { Build(); }

    /// A fresh game with its character; a second call starts over.
    void Build() {
        RegisterGameTypes();
        // The old game goes before the next is made, so every raw pointer a test took from it is
        // dead. Values set on the old objects are lost too, which is why tests that loop set them
        // again after Build.
        ctx.reset();
        AppOptions o = test::HeadlessOptions();
        o.screenWidth = 948; // joystick radius 60 px
        o.screenHeight = 1896;
        ctx.emplace(o);
        Scene& s = ctx->GetScene();

        level = std::make_unique<Template>("Level");
        manager = &ctx->AddGame(*level);
        camera = s.CreateObject("Camera").AddBehaviour<CameraFollow>();
        // The resting offset: a shot's kick takes z from -23 to -27 and must bring it back here.
        camera->startOffset = {0.f, 2.f, -23.f};

        knob = std::make_unique<Template>("Joystick");
        knob->Root().AddBehaviour<Joystick>();
        SceneObject& canvas = s.CreateObject("Canvas");
        SceneObject& input = s.CreateObject("Input");
        // Kept inactive until the prefab and the canvas are set, so the behaviour does not become
        // active with empty fields.
        input.SetActive(false);
        auto* joysticks = input.AddBehaviour<InputManagerJoystick>();
        joysticks->joystickPref = knob.get();
        joysticks->canvas = &canvas;
        input.SetActive(true);

        bullet = std::make_unique<Template>("Bullet");
        Body* b = bullet->Root().AddBehaviour<Body>();
        b->SetMass(kBulletMass);
        b->SetUseGravity(false);

        BuildCharacter();
    }

    void BuildCharacter() {
        Scene& s = ctx->GetScene();
        root = &s.CreateObject("Player");
        // The whole character is put together while inactive and switched on at the end, when
        // every behaviour has its references.
        root->SetActive(false);
        hips = &BodyPart("Hips", {0.f, 1.f, 0.f});
        head = &BodyPart("Head", {0.f, 2.f, 0.f});
        arm = &BodyPart("Arm", {0.6f, 1.5f, 0.f});
        shoulder = &s.CreateObject("Shoulder", root);
        // This rest position is what the release test expects back after it has moved the shoulder
        // away.
        shoulder->GetTransform().SetLocalPosition({0.4f, 1.6f, 0.f});
        rAim = &s.CreateObject("rHand_Phisycs", root);
        lAim = &s.CreateObject("lHand_Phisycs", root);
        rIdle = &s.CreateObject("rHand", root);
        lIdle = &s.CreateObject("lHand", root);
        ps1 = Muzzle("Muzzle1", {2.f, 1.f, 0.f});
        ps2 = Muzzle("Muzzle2", {-2.f, 1.f, 0.f});

        gravity = root->AddBehaviour<CharactersGravity>();
        gravity->hips = hips;
        gravity->hipsRb = hips->GetBehaviour<Body>();
        gravity->isGrounded = true;
        health = root->AddBehaviour<PlayerHealth>();
        root->AddBehaviour<RagdollActivator>();
        arms = root->AddBehaviour<ArmFix>();
        arms->rShoulder = shoulder;
        movement = root->AddBehaviour<PlayerMovement>();
        movement->jumpForce = kJump;
        movement->headForce = kHead;
        // The head is listed here and named again as rbHead, so one shot gives it 5 + 1.5 = 6.5
        // m/s and the hips 5. The arm has a body but stays off the list, to show that unlisted
        // bodies are left alone.
        movement->rbs = {hips->GetBehaviour<Body>(), head->GetBehaviour<Body>()};
        movement->rbHead = head->GetBehaviour<Body>();
        movement->hips = hips;
        shooting = root->AddBehaviour<PlayerShooting>();
        shooting->ps1 = ps1;
        shooting->ps2 = ps2;
        // Half a second leaves room to watch one shot's whole camera kick, about 0.3 s, before the
        // next shot; tests that need quicker fire lower it.
        shooting->timerPerShot = 0.5f;
        shooting->rHand_Phisycs = rAim;
        shooting->lHand_Phisycs = lAim;
        shooting->rHand = rIdle;
        shooting->lHand = lIdle;
        shooting->shotForce = 1.f;
        // One bullet template and two muzzles: each shot spawns two bullets, one at either muzzle.
        shooting->bulletPref = {bullet.get()};
        marker = root->AddBehaviour<Player>();
        root->SetActive(true);
    }

    SceneObject& BodyPart(const char* name, Vec3 position) {
        SceneObject& o = ctx->GetScene().CreateObject(name, root);
        o.GetTransform().SetPosition(position);
        Body* b = o.AddBehaviour<Body>();
        // Without gravity and with rotation frozen, a part's velocity comes from the shots and not
        // from falling or tumbling.
        b->SetUseGravity(false);
        b->SetFreezeRotation(true);
        o.AddBehaviour<BoxCollider>()->SetSize(Vec3(0.4f));
        return o;
    }
    ParticleSystem* Muzzle(const char* name, Vec3 position) {
        SceneObject& o = ctx->GetScene().CreateObject(name, root);
        o.GetTransform().SetPosition(position);
        auto* ps = o.AddBehaviour<ParticleSystem>();
        // The muzzle does not start by itself, so a flash found playing was started by a shot.
        ps->settings.playOnAwake = false;
        ps->settings.looping = false;
        ps->settings.duration = 0.1f;
        return ps;
    }

    void Script(const char* text) { ctx->GetApp().SetInputScript(*InputScript::Parse(text, "test", nullptr)); }
    // Runs one frame before the action phase begins, then drops the trace so far. The level start
    // gives a haptic pulse of its own, so without the clearing the tests that expect no pulses
    // would fail.
    void StartLevel() {
        ctx->Frames(1);
        manager->OnLevelStarted();
        ctx->ClearTrace();
    }
    Vec3 V(SceneObject* o) const { return o->GetBehaviour<Body>()->Velocity(); }

    /// The frames of the shots so far, one "Jump!!!" debug line each.
    std::vector<int64_t> ShotFrames() const {
        std::vector<int64_t> out;
        for (const auto& e : ctx->Events())
            if (e["type"] == "log" && e["text"] == "Jump!!!" && e["level"] == "debug") out.push_back(e["frame"].get<int64_t>());
        return out;
    }
    // Finds objects without a parent by name. Spawned bullets and flashes keep the name of what
    // they were copied from, and the missing parent tells a flash from the character's own muzzle
    // of the same name.
    std::vector<SceneObject*> RootCopies(const char* name) {
        std::vector<SceneObject*> out;
        for (const auto& o : ctx->GetScene().Objects())
            if (o->Name() == name && !o->GetTransform().Parent()) out.push_back(o.get());
        return out;
    }

    std::optional<test::GameTestContext> ctx;
    std::unique_ptr<Template> level, knob, bullet;
    GameManager* manager = nullptr;
    CameraFollow* camera = nullptr;
    SceneObject *root = nullptr, *hips = nullptr, *head = nullptr, *arm = nullptr, *shoulder = nullptr;
    SceneObject *rAim = nullptr, *lAim = nullptr, *rIdle = nullptr, *lIdle = nullptr;
    ParticleSystem *ps1 = nullptr, *ps2 = nullptr;
    CharactersGravity* gravity = nullptr;
    PlayerHealth* health = nullptr;
    ArmFix* arms = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerShooting* shooting = nullptr;
    Player* marker = nullptr;
};

TEST_F(PlayerShootingTest, ThePlayerMarkerIsTheInstance) { EXPECT_EQ(Player::Instance(), marker); }

// Frames of 1/16 s, so the timer's sums are exact. Frames count from 0.
TEST_F(PlayerShootingTest, ShotsFollowTheHeldTimeOnly) {
    // 1/16 s has an exact binary form, so eight frames make exactly 0.5 s and no rounding moves a
    // shot by a frame.
    constexpr float dt = 0.0625f;
    struct Case {
        const char* name;
        float timerPerShot;
        const char* script;
        int frames;
        std::vector<int64_t> shots;
    };
    // In the first case the touch is held on frames 3 to 22, 20 frames or 1.25 s; the next shot
    // would come on frame 27, after the release. An interval of zero or less gives one shot on
    // each held frame.
    const Case cases[] = {
        // First held frame fires at once; 2.5 intervals of holding: three shots.
        {"two and a half intervals", 0.5f, "3 down 400 400\n23 up\n", 30, {3, 11, 19}},
        // Released 0.3125 s into a 0.5 s interval, touched again 10 s later:
        // the next shot comes the 0.1875 s that were left after the new touch.
        {"timer kept while released", 0.5f, "3 down 400 400\n8 up\n168 down 400 400\n180 up\n", 185, {3, 171, 179}},
        {"no interval", 0.f, "3 down 400 400\n8 up\n", 12, {3, 4, 5, 6, 7}},
        {"negative interval", -1.f, "3 down 400 400\n6 up\n", 10, {3, 4, 5}},
    };
    // In the second case frames 3 to 7 are held, then 8 to 167 do not count. Frame 168 takes the
    // place of frame 8, so the shot due on frame 11 comes on 171 and the one after it on 179, the
    // last held frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        shooting->timerPerShot = c.timerPerShot;
        Script(c.script);
        StartLevel();
        // One frame less, because StartLevel has already run frame 0. That frame has the default
        // length, which does not matter as no touch is down yet.
        ctx->Frames(c.frames - 1, dt);
        EXPECT_EQ(ShotFrames(), c.shots);
    }
}

TEST_F(PlayerShootingTest, NothingFiresBeforeTheActionPhaseOrWhenDead) {
    Script("2 down 400 400\n3 move 460 400\n");
    // A value that is not zero, so a timer that ran down or was reset would show.
    shooting->shotTimer = 0.2f;
    ctx->Frames(30);
    EXPECT_TRUE(ShotFrames().empty());
    EXPECT_EQ(shooting->shotTimer, 0.2f);
    EXPECT_TRUE(rAim->ActiveSelf()) << "the hands aim before the level starts";
    EXPECT_FALSE(rIdle->ActiveSelf());
    // The stick points right and the hand's up axis left: with the default aim the hand's up axis
    // is opposite to the stick.
    EXPECT_TRUE(Near(rAim->GetTransform().Up(), {-1.f, 0.f, 0.f}));
    EXPECT_GT(hips->GetBehaviour<Body>()->Drag(), 0.f) << "drag towards 0.8 while held";
    EXPECT_FALSE(gravity->canFall);

    // Death comes before the level starts while the touch is still held, so the action phase finds
    // a held stick and a dead character, and the timer must still stand at 0.2.
    health->TakeDamage();
    manager->OnLevelStarted();
    ctx->Frames(30);
    EXPECT_TRUE(ShotFrames().empty());
    EXPECT_EQ(shooting->shotTimer, 0.2f);
    EXPECT_EQ(ctx->EventsOf("haptic"), (std::vector<std::string>{R"({"kind":"medium"})", R"({"kind":"medium"})"}))
        << "only the death's and the level start's pulses";
}

TEST_F(PlayerShootingTest, EachShotPushesEveryBodyAgainstTheAimAndTheHeadTwice) {
    // Stick pushed fully left (60 px) from the second held frame on.
    Script("2 down 400 400\n3 move 300 400\n");
    StartLevel();
    shooting->timerPerShot = 0.1f;
    ctx->Frames(2); // frame 2: the press fires with a still centred stick
    ASSERT_EQ(ShotFrames().size(), 1u);
    EXPECT_EQ(shooting->lastJoyDir, Vec3(0.f));
    EXPECT_EQ(V(hips), Vec3(0.f)) << "a centred stick pushes nothing";
    EXPECT_EQ(V(head), Vec3(0.f));
    while (ShotFrames().size() < 2) ctx->Frames(1);
    // The finger moved 100 px but the stick stops at its radius of 60 px. The first shot pushed
    // nothing, so the velocities below are those of a single shot, pointing right because the aim
    // is left.
    EXPECT_TRUE(Near(shooting->lastJoyDir, {-60.f, 0.f, 0.f}));
    EXPECT_NEAR(V(hips).x, kJump, 0.05f);
    EXPECT_NEAR(V(head).x, kJump + kHead, 0.05f) << "the head is in rbs and is the head";
    EXPECT_NEAR(V(hips).y, 0.f, 1e-4f);
    EXPECT_EQ(V(arm), Vec3(0.f)) << "a body outside rbs is not pushed";
}

TEST_F(PlayerShootingTest, BulletsLeaveTheMuzzlesWithTheLatestAim) {
    // 0.05 s intervals over 0.025 s frames. A first short touch fires a shot
    // with a centred stick; the second touch fires right (B), then up (C),
    // 0.05 s apart, and both their bullets go up.
    shooting->timerPerShot = 0.05f;
    // An interval is two held frames here. Frame 2 fires, frame 20 is the second frame of that
    // interval, so the next shots fall on 21 and 23. The aim turns up on frame 22, and the bullets
    // of frame 21 still follow it: they take their direction after the shot, not at it.
    Script("2 down 400 400\n3 up\n20 down 400 400\n21 move 460 400\n22 move 400 460\n24 up\n");
    StartLevel();
    ctx->Frames(30, 0.025f);
    ASSERT_EQ(ShotFrames(), (std::vector<int64_t>{2, 21, 23}));
    std::vector<SceneObject*> bullets = RootCopies("Bullet");
    ASSERT_EQ(bullets.size(), 6u);
    // Force 60 N up for one 0.02 s step on 0.1 kg: 12 m/s.
    const Vec3 launched(0.f, 60.f * 1.f * 0.02f / kBulletMass, 0.f);
    int still = 0, up = 0;
    for (SceneObject* b : bullets) {
        Vec3 v = b->GetBehaviour<Body>()->Velocity();
        if (Near(v, Vec3(0.f))) {
            ++still;
            Vec3 p = b->GetTransform().Position();
            // Without a force the bullet stays where it was spawned, so its place tells that it
            // came out of a muzzle.
            EXPECT_TRUE(Near(p, ps1->GetTransform().Position()) || Near(p, ps2->GetTransform().Position()));
        } else {
            // The 60 N are the stick's 60 px times a shotForce of 1. Bullets flying right, as the
            // shot of frame 21 was aimed, would count neither as still nor as up, and the totals
            // below would fail.
            up += Near(v, launched, 0.01f);
        }
    }
    EXPECT_EQ(still, 2) << "the centred shot's bullets get no force";
    EXPECT_EQ(up, 4);
}

TEST_F(PlayerShootingTest, AnEmptyBulletListSpawnsNothing) {
    // A shot without bullets is still a shot: it must be logged, with nothing spawned.
    shooting->bulletPref.clear();
    Script("2 down 400 400\n3 move 460 400\n");
    StartLevel();
    ctx->Seconds(0.5f);
    EXPECT_FALSE(ShotFrames().empty());
    EXPECT_TRUE(RootCopies("Bullet").empty());
}

TEST_F(PlayerShootingTest, AimDirectionDecidesTheHandsNotTheRecoil) {
    struct Case {
        PlayerShooting::AimDirection aim;
        float handUpX;
    };
    for (Case c : {Case{PlayerShooting::AimDirection::up, -1.f}, Case{PlayerShooting::AimDirection::down, 1.f}}) {
        SCOPED_TRACE(int(c.aim));
        Build();
        shooting->aimDir = c.aim;
        shooting->timerPerShot = 0.05f;
        Script("2 down 400 400\n3 move 460 400\n");
        StartLevel();
        // Runs frames 1 to 3. Frame 2 fires with a centred stick, so no recoil has moved the body
        // when the hands are checked, and with two frames to an interval the next shot comes on
        // frame 4.
        ctx->Frames(3, 0.025f); // frame 3: stick right, the late aim step turns the hands
        EXPECT_TRUE(Near(rAim->GetTransform().Up(), {c.handUpX, 0.f, 0.f}));
        EXPECT_TRUE(Near(lAim->GetTransform().Up(), {c.handUpX, 0.f, 0.f}));
        ctx->Frames(1, 0.025f); // frame 4: the shot aimed right
        EXPECT_NEAR(V(hips).x, -kJump, 0.05f);
        // Gives the bullets time to be launched; the recoil was read before this because further
        // shots push the hips again.
        ctx->Frames(6, 0.025f);
        bool rightwards = false;
        // One fast bullet is enough: those of the centred shot stay still, and the newest may not
        // have been launched yet.
        for (SceneObject* b : RootCopies("Bullet")) rightwards |= b->GetBehaviour<Body>()->Velocity().x > 5.f;
        EXPECT_TRUE(rightwards);
    }
}

// A shot gives no haptic pulse: a pulse for every shot says nothing (the
// hits, kills, the death and the win pulse).
TEST_F(PlayerShootingTest, AShotFlashesKicksTheCameraAndStopsTheCameraWithoutAPulse) {
    // Pressed once the level start's 2 s hold on the camera speed is over.
    Script("130 down 400 400\n");
    StartLevel();
    // Ends on the very frame of the press, so the kick is seen at its start.
    ctx->Frames(130);
    ASSERT_EQ(ShotFrames().size(), 1u);
    std::vector<SceneObject*> flashes1 = RootCopies("Muzzle1"), flashes2 = RootCopies("Muzzle2");
    ASSERT_EQ(flashes1.size(), 1u);
    ASSERT_EQ(flashes2.size(), 1u);
    EXPECT_TRUE(flashes1[0]->GetBehaviour<ParticleSystem>()->IsPlaying());
    EXPECT_TRUE(Near(flashes2[0]->GetTransform().Position(), ps2->GetTransform().Position()));
    EXPECT_TRUE(ctx->EventsOf("haptic").empty());
    EXPECT_EQ(camera->startOffset, Vec3(0.f, 2.f, -27.f));   // pulled back 4 units
    EXPECT_FLOAT_EQ(camera->followSpeed, 0.05f);
    EXPECT_TRUE(camera->blockFollowing);
    // The camera recovers in two stages: after 0.15 s it may follow again, and after 0.3 s offset
    // and speed are back. Both checks come before the next shot, due 0.5 s after the first.
    ctx->Seconds(0.15f);
    EXPECT_FALSE(camera->blockFollowing);
    ctx->Seconds(0.15f);
    EXPECT_EQ(camera->startOffset, Vec3(0.f, 2.f, -23.f));
    EXPECT_FLOAT_EQ(camera->followSpeed, 0.1f);
}

TEST_F(PlayerShootingTest, PastTheFinishShotsGoOnWithoutTheCameraKick) {
    Script("130 down 400 400\n131 move 460 400\n");
    StartLevel();
    ctx->Frames(129); // past the level start's 2 s hold on the camera speed
    manager->_isFinished = true;
    // Values unlike any the kick or the level start uses, so either a kick or a restore would
    // show.
    camera->startOffset = Vec3(1.f, 2.f, 3.f);
    camera->followSpeed = 0.3f;
    ctx->Seconds(1.f);
    EXPECT_GE(ShotFrames().size(), 2u);
    EXPECT_TRUE(ctx->EventsOf("haptic").empty());
    EXPECT_GE(RootCopies("Bullet").size(), 2u);
    EXPECT_EQ(camera->startOffset, Vec3(1.f, 2.f, 3.f));
    EXPECT_FLOAT_EQ(camera->followSpeed, 0.3f);
}

TEST_F(PlayerShootingTest, WithHapticsOffNeitherShotsNorTheDeathPulse) {
    // Switched off before the level starts; later both the shots and the death must leave the
    // trace without a pulse.
    manager->SetHapticEnabled(false);
    Script("2 down 400 400\n3 move 460 400\n");
    StartLevel();
    ctx->Seconds(1.f);
    EXPECT_GE(ShotFrames().size(), 2u);
    health->TakeDamage();
    ctx->Frames(2);
    EXPECT_TRUE(ctx->EventsOf("haptic").empty());
}

TEST_F(PlayerShootingTest, ReleasedTheBodyIsBrakedForPointEightSecondsThenMayFall) {
    // Frames of 0.4 s: two frames after the release are exactly 0.8 s.
    ctx->GetScene().GetTime().maximumDeltaTime = 1.f;
    Script("2 down 400 400\n3 move 460 400\n10 up\n");
    ctx->Frames(10);
    Body* b = hips->GetBehaviour<Body>();
    // Moves the shoulder out of its rest pose, so the release has something to restore.
    shoulder->GetTransform().SetLocalPosition({3.f, 3.f, 3.f});
    EXPECT_TRUE(rAim->ActiveSelf());
    EXPECT_FALSE(lIdle->ActiveSelf());
    const float held = b->Drag();
    ctx->Frames(1, 0.4f); // the release frame: 0.4 s released
    EXPECT_FALSE(gravity->canFall);
    // The drag goes 1% of the way to its target in one frame, however long the frame: from 0.5 it
    // would go to 0.5 + 5 * 0.01 = 0.55. The target is 5.5 until 0.8 s after the release, then
    // 0.2.
    EXPECT_FLOAT_EQ(b->Drag(), held + (5.5f - held) * 0.01f);
    EXPECT_FALSE(rAim->ActiveSelf());
    EXPECT_FALSE(lAim->ActiveSelf());
    EXPECT_TRUE(rIdle->ActiveSelf());
    EXPECT_TRUE(lIdle->ActiveSelf());
    EXPECT_EQ(shoulder->GetTransform().LocalPosition(), Vec3(0.4f, 1.6f, 0.f)) << "the arm pose is restored";
    const float braked = b->Drag();
    ctx->Frames(1, 0.4f); // exactly 0.8 s released
    // The limit itself already counts as over: at exactly 0.8 s the body may fall.
    EXPECT_TRUE(gravity->canFall);
    EXPECT_FLOAT_EQ(b->Drag(), braked + (0.2f - braked) * 0.01f);
}

TEST_F(PlayerShootingTest, DeadNothingAims) {
    Script("2 down 400 400\n3 move 460 400\n");
    health->TakeDamage();
    // Frames 0 and 1 have no touch and frames 2 to 4 are held, so neither state may switch or turn
    // the hands of a dead character, nor run its idle timer.
    ctx->Frames(5);
    EXPECT_TRUE(rAim->ActiveSelf()) << "the hands stay as the template left them";
    EXPECT_TRUE(rIdle->ActiveSelf());
    EXPECT_EQ(rAim->GetTransform().Rotation(), Identity());
    EXPECT_EQ(shooting->idleTimer, 0.f);
}

TEST(ArmFix, RestoresTheRestPoseOfTheFourBones) {
    RegisterGameTypes();
    test::GameTestContext ctx;
    Scene& s = ctx.GetScene();
    SceneObject& root = s.CreateObject("Rig");
    root.SetActive(false);
    SceneObject* bones[4];
    for (int i = 0; i < 4; ++i) {
        bones[i] = &s.CreateObject("Bone", &root);
        // Each bone gets its own place and angle, from x = 0 at 0 degrees to x = 3 at 30 degrees,
        // so bones mixed up in the restoring would show.
        bones[i]->GetTransform().SetLocalPosition({float(i), 1.f, 0.f});
        bones[i]->GetTransform().SetLocalRotation(Euler(0.f, 0.f, 10.f * float(i)));
    }
    ArmFix* fix = root.AddBehaviour<ArmFix>();
    fix->lShouler = bones[0];
    fix->lArm = bones[1];
    fix->rShoulder = bones[2];
    fix->rArm = bones[3];
    root.SetActive(true);
    // A reset before anything has moved must change nothing, which shows that the rest pose was
    // recorded by then.
    fix->ResetLocalPos();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bones[i]->GetTransform().LocalPosition(), Vec3(float(i), 1.f, 0.f));
    for (SceneObject* b : bones) {
        b->GetTransform().SetLocalPosition(Vec3(9.f));
        b->GetTransform().SetLocalRotation(Euler(45.f, 45.f, 0.f));
    }
    fix->ResetLocalPos();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bones[i]->GetTransform().LocalPosition(), Vec3(float(i), 1.f, 0.f));
        EXPECT_LT(Angle(bones[i]->GetTransform().LocalRotation(), Euler(0.f, 0.f, 10.f * float(i))), 1e-3f);
    }
}

} // namespace
} // namespace kb
