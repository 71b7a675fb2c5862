#include "player/control.h"

#include "app/game_types.h"
#include "engine/core/template.h"
#include "engine/math/math_util.h"
#include "game_test_context.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kb {
namespace {

// Two pairs of hands under a Control, and (when `withInput`) the floating
// joystick's input manager, driven by an input script.
class ControlTest : public ::testing::Test {
protected:
    void Build(const char* script, bool withInput = true) {
        RegisterGameTypes();
        ctx.emplace();
        ctx->GetApp().SetInputScript(*InputScript::Parse(script, "test", nullptr));
        Scene& s = ctx->GetScene();
        if (withInput) {
            knob = std::make_unique<Template>("Joystick");
            knob->Root().AddBehaviour<Joystick>();
            SceneObject& canvas = s.CreateObject("Canvas");
            SceneObject& input = s.CreateObject("Input");
            input.SetActive(false);
            auto* manager = input.AddBehaviour<InputManagerJoystick>();
            manager->joystickPref = knob.get();
            manager->canvas = &canvas;
            input.SetActive(true);
        }
        SceneObject& arms = s.CreateObject("Arms");
        for (SceneObject** hand : {&rHand, &lHand, &rPhysics, &lPhysics}) {
            *hand = &s.CreateObject("Hand", &arms);
            (*hand)->GetTransform().SetRotation(Euler(0.f, 0.f, 45.f));
        }
        control = arms.AddBehaviour<Control>();
        control->rHand = rHand;
        control->lHand = lHand;
        control->rHand_Phisycs = rPhysics;
        control->lHand_Phisycs = lPhysics;
    }
    void ExpectAiming(bool aiming) const {
        EXPECT_EQ(rHand->ActiveSelf(), aiming);
        EXPECT_EQ(lHand->ActiveSelf(), aiming);
        EXPECT_EQ(rPhysics->ActiveSelf(), !aiming);
        EXPECT_EQ(lPhysics->ActiveSelf(), !aiming);
    }
    static Vec3 Up(const SceneObject* hand) { return hand->GetTransform().Rotation() * Vec3(0.f, 1.f, 0.f); }

    std::optional<test::GameTestContext> ctx;
    std::unique_ptr<Template> knob;
    SceneObject *rHand = nullptr, *lHand = nullptr, *rPhysics = nullptr, *lPhysics = nullptr;
    Control* control = nullptr;
};

TEST_F(ControlTest, AHeldTouchShowsTheAimingHandsAndTurnsThemAgainstTheStick) {
    Build("1 down 400 400\n2 move 430 430\n3 move 340 400\n4 up\n");
    ctx->Frames(1); // nothing held
    ExpectAiming(false);
    ctx->Frames(1); // the press: a stick at its centre leaves the hands upright
    ExpectAiming(true);
    EXPECT_LT(Distance(Up(rHand), Vec3(0.f, 1.f, 0.f)), 1e-5f);
    // Stick up and right (0.5, 0.5): the guns point down and left. Stick
    // full left: they point right.
    for (Vec3 up : {glm::normalize(Vec3(-1.f, -1.f, 0.f)), Vec3(1.f, 0.f, 0.f)}) {
        ctx->Frames(1);
        ExpectAiming(true);
        for (const SceneObject* hand : {rHand, lHand}) EXPECT_LT(Distance(Up(hand), up), 1e-5f);
        // The shortest arc from world up turns about the view axis only.
        EXPECT_LT(Distance(rHand->GetTransform().Rotation() * Vec3(0.f, 0.f, 1.f), Vec3(0.f, 0.f, 1.f)), 1e-5f);
    }
    ctx->Frames(1); // the release
    ExpectAiming(false);
    // The physical hands are not turned.
    EXPECT_LT(Angle(rPhysics->GetTransform().Rotation(), Euler(0.f, 0.f, 45.f)), 1e-3f);
}

TEST_F(ControlTest, WithoutAnInputManagerThePhysicalHandsStay) {
    Build("0 down 400 400\n1 move 460 400\n", false);
    ctx->Frames(3);
    ExpectAiming(false);
}

} // namespace
} // namespace kb
