/*
 * Runs a mover over objects on the x axis and checks their positions and effect starts after an
 * exact number of frames. On each frame the mover visits one live object of its list, in turn,
 * measures its distance to the target and moves it by a fixed share of the way left. The first
 * visit that finds an object closer than half a unit starts its effect, and the run ends once
 * there are as many arrivals as list entries. The mover's fields must be filled before the first
 * frame, since the run starts by itself.
 */
#include "props/move_objects_ab.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "props/i_effect.h"
#include "scene_test_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb {
namespace {

// Counts its starts, so a test can tell an effect started once from one started again on later
// visits.
class MoverTestEffect final : public Behaviour, public IEffect {
public:
    static constexpr const char* kTypeName = "MoverTestEffect";
    void StartEffect() override { ++starts; }
    int starts = 0;
};

// Objects on the x axis pulled to a target at the origin, one frame at a time.
struct MoverScene : test::SceneTestContext {
    MoverScene() : SceneTestContext(1.f / 60.f) { target = &Object("Target", 0.f); }

    SceneObject& Object(const char* name, float x) {
        SceneObject& o = GetScene().CreateObject(name);
        o.GetTransform().SetPosition({x, 0.f, 0.f});
        return o;
    }
    /// An object carrying an effect, at `x`.
    MoverTestEffect& Prop(float x) { return *Object("Prop", x).AddBehaviour<MoverTestEffect>(); }
    // Sets the fields after the behaviour is added but before any frame has run; the tests then
    // only advance frames to get the run going.
    MoveObjectsAB& Mover(std::vector<Ref<SceneObject>> objects, float lerpSpeed) {
        auto* m = GetScene().CreateObject("Mover").AddBehaviour<MoveObjectsAB>();
        m->objs = std::move(objects);
        m->trgt = target;
        m->lerpSpeed = lerpSpeed;
        return *m;
    }
    static float X(const Behaviour& b) { return b.GetTransform().Position().x; }

    SceneObject* target = nullptr;
};

TEST(MoveObjectsAB, OneObjectMovesPerFrameInTurn) {
    MoverScene s;
    MoverTestEffect& a = s.Prop(10.f);
    MoverTestEffect& b = s.Prop(20.f);
    MoverTestEffect& c = s.Prop(30.f);
    s.Mover({&a.Owner(), &b.Owner(), &c.Owner()}, 0.1f);
    struct Row {
        int frame;
        float a, b, c;
    };
    // With a share of 0.1 each visit leaves 90% of the distance: a goes 10, 9, 8.1, 7.29 on frames
    // 1, 4 and 7. The share applies per visit and is not scaled by the frame time.
    const Row rows[] = {
        {1, 9.f, 20.f, 30.f}, {2, 9.f, 18.f, 30.f},   {3, 9.f, 18.f, 27.f},
        {4, 8.1f, 18.f, 27.f}, {6, 8.1f, 16.2f, 24.3f}, {9, 7.29f, 14.58f, 21.87f},
    };
    int frame = 0;
    for (const Row& r : rows) {
        s.Frames(r.frame - frame);
        frame = r.frame;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(MoverScene::X(a), r.a, 1e-4f);
        EXPECT_NEAR(MoverScene::X(b), r.b, 1e-4f);
        EXPECT_NEAR(MoverScene::X(c), r.c, 1e-4f);
    }
    // The closest object is still 7.29 away, so no effect may have started.
    EXPECT_EQ(a.starts + b.starts + c.starts, 0);
}

TEST(MoveObjectsAB, TheEffectStartsOnTheFirstVisitWithinHalfAUnit) {
    struct Case {
        const char* name;
        float lerpSpeed, start;
        int frames;
        float x;
        int starts;
    };
    // The distance is taken before the step, and the limit is strict. Halving from 4 gives 2, 1,
    // 0.5, 0.25: the fourth visit finds exactly 0.5 and does not count, the fifth finds 0.25,
    // starts the effect and still steps on to 0.125.
    const Case cases[] = {
        {"a full step jumps onto the target", 1.f, 10.f, 1, 0.f, 0},
        {"and arrives on the next visit", 1.f, 10.f, 2, 0.f, 1},
        {"a step above one is clamped", 2.5f, 10.f, 2, 0.f, 1},
        {"a negative step is clamped to none", -1.f, 10.f, 5, 10.f, 0},
        {"no step: a far object never arrives", 0.f, 10.f, 20, 10.f, 0},
        {"no step: a near object arrives at once", 0.f, 0.4f, 1, 0.4f, 1},
        {"just outside half a unit", 0.f, 0.5f, 5, 0.5f, 0},
        {"halving steps: at half a unit, not yet", 0.5f, 4.f, 4, 0.25f, 0},
        {"halving steps: inside on the next visit", 0.5f, 4.f, 5, 0.125f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoverScene s;
        MoverTestEffect& prop = s.Prop(c.start);
        s.Mover({&prop.Owner()}, c.lerpSpeed);
        s.Frames(c.frames);
        EXPECT_NEAR(MoverScene::X(prop), c.x, 1e-5f);
        EXPECT_EQ(prop.starts, c.starts);
    }
}

TEST(MoveObjectsAB, ARunEndsAfterEveryListedObjectArrived) {
    struct Case {
        const char* name;
        std::vector<int> entries; ///< index of the prop, or -1 for an empty entry
        bool ends;
    };
    const Case cases[] = {
        {"one object", {0}, true},
        {"two objects", {0, 1}, true},
        {"an object listed twice", {0, 0}, false},
        {"an empty entry", {0, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoverScene s;
        MoverTestEffect* props[] = {&s.Prop(10.f), &s.Prop(20.f)};
        std::vector<Ref<SceneObject>> objects;
        // A negative index becomes an empty reference, which takes up a place in the list but can
        // never arrive.
        for (int e : c.entries) objects.push_back(e < 0 ? nullptr : &props[e]->Owner());
        s.Mover(objects, 1.f);
        // Two objects with full steps need four frames: two to jump onto the target and two to be
        // found there. Eight leave room for repeated visits, which must not start an effect again.
        s.Frames(8);
        for (int e : c.entries)
            if (e >= 0) {
                EXPECT_EQ(props[e]->starts, 1) << "an effect starts once per run";
            }
        // Moving the target shows whether the run is still going: an ended run leaves the object
        // at 0, a live one carries it to 5. One prop listed twice arrives only once against two
        // entries, so that run goes on.
        s.target->GetTransform().SetPosition({5.f, 0.f, 0.f});
        s.Frames(4);
        EXPECT_FLOAT_EQ(MoverScene::X(*props[c.entries[0]]), c.ends ? 0.f : 5.f);
    }
}

TEST(MoveObjectsAB, AMovingTargetIsFollowed) {
    MoverScene s;
    MoverTestEffect& prop = s.Prop(10.f);
    s.Mover({&prop.Owner()}, 0.5f);
    s.Frames(1);
    EXPECT_FLOAT_EQ(MoverScene::X(prop), 5.f);
    s.target->GetTransform().SetPosition({20.f, 0.f, 0.f});
    s.Frames(1);
    // The target's position is read anew on each visit: 5 + (20 - 5) * 0.5 = 12.5.
    EXPECT_FLOAT_EQ(MoverScene::X(prop), 12.5f);
}

TEST(MoveObjectsAB, DestroyedObjectsAreSkippedWithoutAFrame) {
    MoverScene s;
    MoverTestEffect& a = s.Prop(10.f);
    MoverTestEffect& b = s.Prop(20.f);
    MoverTestEffect& c = s.Prop(30.f);
    s.Mover({&a.Owner(), &b.Owner(), &c.Owner()}, 0.1f);
    s.GetScene().Destroy(&b.Owner());
    // The three frames go to a, c and a again, giving 9, 27 and 8.1. Had the destroyed b used up a
    // frame, a would still be at 9.
    s.Frames(3);
    EXPECT_NEAR(MoverScene::X(a), 8.1f, 1e-4f);
    EXPECT_NEAR(MoverScene::X(c), 27.f, 1e-4f);
    // With nothing live left the run stops instead of spinning in one frame.
    s.GetScene().Destroy(&a.Owner());
    s.GetScene().Destroy(&c.Owner());
    s.Frames(3);
    EXPECT_TRUE(s.Errors().lines.empty());
}

TEST(MoveObjectsAB, EachRunCountsItsOwnArrivals) {
    MoverScene s;
    MoverTestEffect& prop = s.Prop(10.f);
    MoveObjectsAB& mover = s.Mover({&prop.Owner()}, 1.f);
    s.Frames(1);
    // Starts a second run while the first is still waiting for its arrival visit. Neither replaces
    // the other, so each finds the object on the target and starts the effect once.
    mover.MoveObjects({&prop.Owner()}, s.target);
    s.Frames(4);
    EXPECT_EQ(prop.starts, 2);
}

TEST(MoveObjectsAB, TheRunDiesWithTheMover) {
    MoverScene s;
    MoverTestEffect& prop = s.Prop(10.f);
    MoveObjectsAB& mover = s.Mover({&prop.Owner()}, 0.1f);
    s.Frames(1);
    s.GetScene().Destroy(&mover.Owner());
    // Only the first of these frames still moves the object, from 9 to 8.1; six steps in all would
    // have brought it to about 5.31.
    s.Frames(5);
    // The mover goes at the end of the frame it is destroyed in, after that frame's step.
    EXPECT_NEAR(MoverScene::X(prop), 8.1f, 1e-4f);
}

TEST(MoveObjectsAB, SetUpErrorsAreLoggedOnceAndDoNoHarm) {
    {
        MoverScene s;
        // At 0.2 the object counts as arrived on the first visit, so the error comes at once and
        // the other frames show that it is not repeated.
        SceneObject& bare = s.Object("Bare", 0.2f);
        s.Mover({&bare}, 0.5f);
        s.Frames(5);
        EXPECT_EQ(s.Errors().lines, (std::vector<std::string>{"Mover: Bare arrived but has no effect to start"}));
    }
    {
        MoverScene s;
        MoverTestEffect& prop = s.Prop(10.f);
        s.GetScene().Destroy(s.target);
        s.Mover({&prop.Owner()}, 0.5f);
        s.Frames(5);
        // Checks only the number of lines, not their wording; a missing target must not be
        // reported on every frame.
        EXPECT_EQ(s.Errors().lines.size(), 1u);
        EXPECT_FLOAT_EQ(MoverScene::X(prop), 10.f);
    }
}

} // namespace
} // namespace kb
