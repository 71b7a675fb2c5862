/*
 * Drops, passes and hangs bodies in small scenes and checks which objects are told about contacts,
 * trigger entries and a breaking joint, and how often. Each test builds its objects, attaches
 * recorders or handlers, steps the scene with Seconds or Frames, and then reads what was gathered.
 * MakeBall puts the body and the collider on different objects, so that delivery to one can be
 * told apart from delivery to the other.
 */
#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "physics_scene.h"

namespace kb {
namespace {

using test::EventRecorder;

class SceneEvents : public test::PhysicsScene {
protected:
    // A ball whose body is on "Ball" and whose collider is on its child "Shell".
    void MakeBall(Vec3 position) {
        ball = &Object("Ball", position);
        body = ball->AddBehaviour<Body>();
        shell = &Object("Shell", position, ball);
        sphere = shell->AddBehaviour<SphereCollider>();
        ballRecorder = ball->AddBehaviour<EventRecorder>();
        shellRecorder = shell->AddBehaviour<EventRecorder>();
    }

    // These pointers do not own anything. Each MakeBall call overwrites all six, and once the ball
    // has been destroyed they must not be followed until the next call.
    SceneObject* ball = nullptr;
    SceneObject* shell = nullptr;
    Body* body = nullptr;
    SphereCollider* sphere = nullptr;
    EventRecorder* ballRecorder = nullptr;
    EventRecorder* shellRecorder = nullptr;
};

TEST_F(SceneEvents, AContactBeginGoesOnceToTheCollidersAndTheBodysObjects) {
    SceneObject& floor = Floor();
    auto* floorRecorder = floor.AddBehaviour<EventRecorder>();
    MakeBall({0.f, 2.f, 0.f});
    Seconds(2.f);  // lands and rests: one touch

    // These are asserts because the code below reads element 0. A size of 1 also shows that
    // resting on the floor adds no further entries.
    ASSERT_EQ(shellRecorder->contacts.size(), 1u);
    ASSERT_EQ(ballRecorder->contacts.size(), 1u);
    ASSERT_EQ(floorRecorder->contacts.size(), 1u);
    for (const Collision* c : {&shellRecorder->contacts[0], &ballRecorder->contacts[0]}) {
        EXPECT_EQ(c->otherObject.Get(), &floor);
        EXPECT_EQ(c->otherCollider.Get(), floor.GetBehaviour<BoxCollider>());
        EXPECT_FALSE(c->otherBody) << "the floor is static";
        test::ExpectNear(c->normal, {0.f, 1.f, 0.f}, 1e-3f, "from the floor towards the ball");
        // The ball falls about 1.5 m before it touches, which gives sqrt(2 * 9.8 * 1.5), or about
        // 5.4 m/s. The value is negative because the ball moves down relative to the floor.
        EXPECT_LT(c->relativeVelocity.y, -4.f) << "the speed of the impact";
    }
    // The floor's record is the mirror image: the ball is now the other side, so the normal points
    // down.
    const Collision& f = floorRecorder->contacts[0];
    EXPECT_EQ(f.otherObject.Get(), ball) << "the body's object, not the collider's";
    EXPECT_EQ(f.otherCollider.Get(), sphere);
    EXPECT_EQ(f.otherBody.Get(), body);
    test::ExpectNear(f.normal, {0.f, -1.f, 0.f}, 1e-3f);

    // Lifted off and dropped again: a second touch.
    ball->GetTransform().SetPosition({0.f, 2.f, 0.f});
    // Moving the ball away ends the first touch, so the second landing counts as a new one.
    Seconds(2.f);
    EXPECT_EQ(shellRecorder->contacts.size(), 2u);
    EXPECT_EQ(ballRecorder->contacts.size(), 2u);
    EXPECT_EQ(floorRecorder->contacts.size(), 2u);
}

TEST_F(SceneEvents, ABodyWithItsColliderOnTheSameObjectHearsOnce) {
    Floor();
    Body& box = Crate("Box", {0.f, 2.f, 0.f});
    // One object plays both roles here, so a separate delivery for the collider and for the body
    // would show up as two entries.
    auto* recorder = box.Owner().AddBehaviour<EventRecorder>();
    Seconds(2.f);
    EXPECT_EQ(recorder->contacts.size(), 1u);
}

TEST_F(SceneEvents, ContactsBetweenTwoBodiesNameEachOther) {
    Body& lower = Crate("Lower", {0.f, 0.f, 0.f});
    // A kinematic body is not pulled down by gravity, so the lower crate stays in place without a
    // floor.
    lower.SetKinematic(true);
    Body& upper = Ball("Upper", {0.f, 2.f, 0.f});
    auto* lowerRecorder = lower.Owner().AddBehaviour<EventRecorder>();
    auto* upperRecorder = upper.Owner().AddBehaviour<EventRecorder>();
    // The centres start 2 m apart, and free fall covers that in about 0.64 s, so the touch comes
    // well within this time.
    Seconds(1.5f);
    ASSERT_EQ(lowerRecorder->contacts.size(), 1u);
    ASSERT_EQ(upperRecorder->contacts.size(), 1u);
    EXPECT_EQ(lowerRecorder->contacts[0].otherBody.Get(), &upper);
    EXPECT_EQ(lowerRecorder->contacts[0].otherObject.Get(), &upper.Owner());
    EXPECT_EQ(upperRecorder->contacts[0].otherBody.Get(), &lower);
}

TEST_F(SceneEvents, ObjectsSwitchedOffOrDestroyedByAnEarlierHandlerHearNothing) {
    struct Case {
        const char* name;
        std::function<void(Scene&, SceneObject&)> act;
    };
    const Case cases[] = {
        {"destroyed", [](Scene& s, SceneObject& o) { s.Destroy(&o); }},
        {"deactivated", [](Scene&, SceneObject& o) { o.SetActive(false); }},
    };
    // All cases share the fixture's scene, so each pass has to clear away what it built before the
    // next one starts.
    for (const Case& c : cases) {
        Floor();
        MakeBall({0.f, 1.f, 0.f});
        // The collider's object hears first; it takes the body's object away.
        int shellHeard = 0, ballHeard = 0;
        // Both handlers capture locals of this pass by reference, so the recorders must not hear
        // anything after it ends. The clean-up at the bottom of the loop removes them.
        shellRecorder->onContact = [&](const Collision&) {
            ++shellHeard;
            c.act(GetScene(), *ball);
        };
        ballRecorder->onContact = [&](const Collision&) { ++ballHeard; };
        Seconds(1.f);  // the recorders may be gone by now: count outside them
        EXPECT_EQ(shellHeard, 1) << c.name;
        EXPECT_EQ(ballHeard, 0) << c.name;
        // Only objects without a parent are destroyed here, and their children go with them. The
        // loop needs Destroy to leave Objects() unchanged while it runs; the frame that follows
        // completes the removal.
        for (auto& o : GetScene().Objects())
            if (!o->GetTransform().Parent()) GetScene().Destroy(o.get());
        Frames(1);
    }
    // The floor is static, so a count of zero means that the ball bodies of both cases have left
    // the world.
    EXPECT_EQ(physics.World().BodyCount(), 0u);
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneEvents, ATriggerHearsEachEntryOnce) {
    Floor();
    SceneObject& gate = Object("Gate", {0.f, 2.f, 0.f});
    auto* box = gate.AddBehaviour<BoxCollider>();
    // The gate reaches from y = 1.5 to 2.5, below the ball's start at 4 and above its resting
    // height of 0.5, so the ball enters and leaves it in one fall.
    box->SetSize({3.f, 1.f, 3.f});
    box->SetTrigger(true);
    auto* gateRecorder = gate.AddBehaviour<EventRecorder>();
    MakeBall({0.f, 4.f, 0.f});
    Seconds(2.f);  // falls through the gate onto the floor
    ASSERT_EQ(gateRecorder->triggers.size(), 1u);
    const TriggerContact& t = gateRecorder->triggers[0];
    EXPECT_EQ(t.otherObject.Get(), ball);
    EXPECT_EQ(t.otherCollider.Get(), sphere);
    EXPECT_EQ(t.otherBody.Get(), body);
    EXPECT_TRUE(gateRecorder->contacts.empty()) << "a trigger never touches";
    EXPECT_NEAR(body->Position().y, 0.5f, 0.02f) << "nothing stopped it";

    // The ball had already left the gate on its way down, so falling through again is a second
    // entry.
    ball->GetTransform().SetPosition({0.f, 4.f, 0.f});
    Seconds(2.f);
    EXPECT_EQ(gateRecorder->triggers.size(), 2u);
}

TEST_F(SceneEvents, ATriggerOnABodyReportsToTheBodysObjectToo) {
    SceneObject& sensor = Object("Sensor", {0.f, 0.f, 0.f});
    Body* carrier = sensor.AddBehaviour<Body>();
    // The sensor is kinematic so that it stays at the origin and the stone comes to it.
    carrier->SetKinematic(true);
    SceneObject& field = Object("Field", {0.f, 0.f, 0.f}, &sensor);
    auto* sphereTrigger = field.AddBehaviour<SphereCollider>();
    sphereTrigger->SetRadius(1.f);
    sphereTrigger->SetTrigger(true);
    auto* sensorRecorder = sensor.AddBehaviour<EventRecorder>();
    auto* fieldRecorder = field.AddBehaviour<EventRecorder>();
    Body& stone = Ball("Stone", {0.f, 3.f, 0.f}, 0.2f);
    // With radii of 1 and 0.2 the two meet when the stone's centre is at y = 1.2, after a fall of
    // 1.8 m or about 0.6 s.
    Seconds(1.f);
    ASSERT_EQ(sensorRecorder->triggers.size(), 1u);
    ASSERT_EQ(fieldRecorder->triggers.size(), 1u);
    EXPECT_EQ(sensorRecorder->triggers[0].otherBody.Get(), &stone);
}

TEST_F(SceneEvents, AJointBreaksOnceAndSaysSo) {
    std::vector<std::string> warnings;
    // The sink writes into warnings by reference. It is declared after the list and so is
    // destroyed before it.
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    Body& weight = Ball("Weight", {0.f, 5.f, 0.f});
    weight.SetMass(10.f);
    // No connected body is set, so the joint ties the weight to the world.
    auto* joint = weight.Owner().AddBehaviour<DriveJoint>();
    // With all three linear axes locked, the joint has to carry the whole weight, and that load is
    // what exceeds the break force.
    for (int axis = 0; axis < 3; ++axis) joint->SetLinearMotion(axis, JointMotion::Locked);
    joint->SetBreakForce(50.f);  // the weight pulls with 98 N
    int calls = 0;
    float force = 0.f;
    joint->SetBreakHandler([&](float f, float) {
        ++calls;
        force = f;
    });
    ASSERT_TRUE(joint->IsConnected());
    Seconds(1.f);
    EXPECT_TRUE(joint->IsBroken());
    EXPECT_FALSE(joint->IsConnected());
    EXPECT_EQ(calls, 1);
    EXPECT_GT(force, 50.f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Weight (DriveJoint)"), std::string::npos) << warnings[0];
    // One second of free fall covers about 4.9 m, which takes the weight from y = 5 to near 0. Had
    // the joint held, it would still be at 5.
    EXPECT_LT(weight.Position().y, 1.f) << "it fell once the joint let go";
    // Broken for good, also across a switch off and on.
    weight.Owner().SetActive(false);
    weight.Owner().SetActive(true);
    // These frames give a rejoined joint the chance to connect or break again, which would raise
    // calls to 2.
    Frames(2);
    EXPECT_FALSE(joint->IsConnected());
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace kb
