// The shipped character as the levels copy it: it stands on a floor, its
// shots flash at both muzzles and the flashes go away by themselves while
// the muzzles stay, and it goes limp at death.
#include "app/game_types.h"
#include "camera/camera_follow.h"
#include "engine/content/diagnostics.h"
#include "engine/content/template_library.h"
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
#include "player/characters_gravity.h"
#include "player/player_health.h"
#include "player/player_movement.h"
#include "shooting/player_shooting.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace kb {
namespace {

// Sets the shipped player template down in a small scene with a game, a camera, a joystick and a
// floor. The pointers are borrowed from the scene, which owns the objects.
class PlayerTemplateTest : public ::testing::Test {
protected:
    PlayerTemplateTest() {
        Scene& s = ctx.GetScene();
        level = std::make_unique<Template>("Level");
        manager = &ctx.AddGame(*level);
        s.CreateObject("Camera").AddBehaviour<CameraFollow>();
        SceneObject& input = s.CreateObject("Input");
        // Kept inactive until its fields are set, so the manager first becomes active with its
        // joystick template and canvas in place.
        input.SetActive(false);
        auto* joysticks = input.AddBehaviour<InputManagerJoystick>();
        joysticks->joystickPref = content.Find("joystick");
        joysticks->canvas = &s.CreateObject("Canvas");
        input.SetActive(true);
        SceneObject& floor = s.CreateObject("Floor");
        // One unit thick and centred at -0.5, so its top is y = 0 and the character starts 0.05
        // above it.
        floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        floor.AddBehaviour<BoxCollider>()->SetSize({40.f, 1.f, 40.f});

        const Template* player = content.Find("player");
        // A missing template leaves the character null, which is why each test asserts it before
        // anything else.
        if (player) character = &s.Instantiate(*player, Vec3(0.f, 0.05f, 0.f), Identity());
    }
    std::vector<SceneObject*> RootFlashes() {
        std::vector<SceneObject*> out;
        // Only parentless flashes count; one hanging under another object is passed over. The
        // pointers are good only until the scene destroys the flashes, so ask again after running
        // frames.
        for (const auto& o : ctx.GetScene().Objects())
            if (o->Name() == "Flash" && !o->GetTransform().Parent()) out.push_back(o.get());
        return out;
    }

    test::GameTestContext ctx;
    // Built from the context's app, so it must stay declared after the context; it is also
    // destroyed before it.
    test::ShippedContent content{ctx.GetApp()};
    std::unique_ptr<Template> level;
    GameManager* manager = nullptr;
    SceneObject* character = nullptr;
};

TEST_F(PlayerTemplateTest, StandsOnTheFloorAndTheGroundTestSeesItNotItself) {
    ASSERT_NE(character, nullptr);
    // Time to drop and settle before the resting height is taken as the reference.
    ctx.Seconds(1.5f);
    const Transform* hips = character->GetBehaviour<PlayerMovement>()->Hips();
    ASSERT_NE(hips, nullptr);
    const float rest = hips->Position().y;
    EXPECT_GT(rest, 0.7f);
    EXPECT_LT(rest, 1.1f);
    EXPECT_TRUE(character->GetBehaviour<CharactersGravity>()->isGrounded);
    for (Body* b : character->GetBehavioursInChildren<Body>()) {
        // The damaging blocks ignore parts with another tag, so one untagged part would be a part
        // that cannot be hurt.
        EXPECT_EQ(b->Owner().Tag(), "Player");
        EXPECT_TRUE(b->FreezeRotation());
    }
    ctx.Seconds(1.f);
    EXPECT_NEAR(hips->Position().y, rest, 0.02f) << "the pose holds";
}

TEST_F(PlayerTemplateTest, FlashesAppearAtTheMuzzlesAndGoAwayWhileTheMuzzlesStay) {
    ASSERT_NE(character, nullptr);
    ctx.GetApp().SetInputScript(*InputScript::Parse("10 down 400 600\n12 move 300 500\n40 up\n", "test", nullptr));
    ctx.Frames(1);
    // The level has to be running before the script presses at frame 10.
    manager->OnLevelStarted();
    // Twelve frames have now run, numbers 0 to 11. That includes the press at 10 but not the move
    // at 12, so the two flashes are one shot from each muzzle.
    ctx.Frames(11);
    EXPECT_EQ(RootFlashes().size(), 2u) << "the press fires at once";
    for (SceneObject* f : RootFlashes()) EXPECT_TRUE(f->GetBehaviour<ParticleSystem>()->IsPlaying());
    ctx.Seconds(2.f);
    // Empty takes both an end to the firing, after the release at frame 40, and the removal of the
    // last flash.
    EXPECT_TRUE(RootFlashes().empty());
    PlayerShooting* shooting = character->GetBehaviour<PlayerShooting>();
    ASSERT_TRUE(shooting->ps1);
    ASSERT_TRUE(shooting->ps2);
    EXPECT_FALSE(shooting->ps1->IsPlaying());
    // The distance shows that the two references are separate muzzles and not the same one twice.
    EXPECT_GT(glm::length(shooting->ps1->GetTransform().Position() - shooting->ps2->GetTransform().Position()), 0.3f);
}

TEST_F(PlayerTemplateTest, DeathFreesEveryBody) {
    ASSERT_NE(character, nullptr);
    ctx.Frames(2);
    // Called directly, without a contact, and checked with no frame in between: the bodies must be
    // free by the time the call returns.
    character->GetBehaviour<PlayerHealth>()->TakeDamage();
    for (Body* b : character->GetBehavioursInChildren<Body>()) EXPECT_FALSE(b->FreezeRotation());
}

} // namespace
} // namespace kb
