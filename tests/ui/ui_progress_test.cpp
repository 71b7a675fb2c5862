// The progress bar and what feeds it: a climb of 15 % of the gap per frame
// above 0.5, a jump for the rest; the share of the way to the finish that feeds it.
#include "engine/ui/slider.h"
#include "meta_fixture.h"
#include "ui/path_progress.h"
#include "ui/ui_progress.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// A slider and its progress component, wired while the root is asleep so that the component
// already has its slider when it wakes.
struct Bar {
    explicit Bar(test::MetaFixture& f) {
        SceneObject& root = f.Asleep("Progress");
        slider = f.AddObject("Slider", &root).AddBehaviour<Slider>();
        slider->SetRange(0.f, 100.f);
        progress = root.AddBehaviour<UIProgress>();
        progress->_slider = slider;
        root.SetActive(true);
    }
    Slider* slider;
    UIProgress* progress;
};

TEST(UIProgressTest, ClimbsByAFixedShareOfTheGapThenJumpsTheLastHalf) {
    test::MetaFixture f;
    Bar bar(f);
    bar.progress->UpdateProg(10.f);
    std::vector<float> values;
    // The exact float comparison can end the loop because the final jump sets the goal itself; the
    // limit of 100 stops a climb that never arrives. From 0 to 10 the gap shrinks by a factor of
    // 0.85 per frame: about 0.54 after 18 frames, 0.46 after 19, and the jump comes on the 20th.
    while (values.size() < 100 && (values.empty() || values.back() != 10.f)) {
        f.ctx.Frames(1);
        values.push_back(bar.slider->Value());
    }
    ASSERT_EQ(values.back(), 10.f);
    // 15 % of 10 is 1.5; the remaining gap of 8.5 then adds 1.275, giving 2.775.
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_FLOAT_EQ(values[1], 1.5f + 8.5f * 0.15f);
    // Guards the index size - 3 used below.
    ASSERT_GE(values.size(), 3u);
    const float beforeJump = values[values.size() - 2];
    EXPECT_LE(10.f - beforeJump, 0.5f) << "the jump comes once the gap is half a unit or less";
    EXPECT_GT(10.f - values[values.size() - 3], 0.5f) << "and not before";
}

TEST(UIProgressTest, SmallRisesAndDropsAreTakenAtOnce) {
    struct Case {
        float from, to;
    };
    // The gaps are 0.4, 0.5, -15 and -20. Exactly 0.5 still counts as a jump, and a drop has a
    // negative gap, which is never above 0.5, so it is taken in one frame however large.
    for (const Case c : {Case{20.f, 20.4f}, Case{20.f, 20.5f}, Case{20.f, 5.f}, Case{20.f, 0.f}}) {
        test::MetaFixture f;
        Bar bar(f);
        bar.slider->SetValue(c.from);
        bar.progress->UpdateProg(c.to);
        f.ctx.Frames(1);
        EXPECT_FLOAT_EQ(bar.slider->Value(), c.to) << c.from << " -> " << c.to;
    }
}

TEST(UIProgressTest, ShowResetsTheBarButNotItsGoal) {
    test::MetaFixture f;
    Bar bar(f);
    bar.progress->UpdateProg(40.f);
    // Enough frames to arrive: a gap of 40 falls below 0.5 after 27 frames and the jump follows.
    f.ctx.Frames(60);
    ASSERT_FLOAT_EQ(bar.slider->Value(), 40.f);
    bar.progress->Show();
    EXPECT_EQ(bar.slider->Value(), 0.f);
    f.ctx.Frames(1);
    // 6 is 15 % of 40, so the goal of 40 outlived the reset although nothing fed it again.
    EXPECT_FLOAT_EQ(bar.slider->Value(), 6.f) << "climbs again from 0";
}

TEST(UIProgressTest, NothingFedHoldsTheBarAtZero) {
    test::MetaFixture f;
    Bar bar(f);
    // UpdateProg is never called here, so the goal is still its initial 0, and the drop from 30
    // happens within one frame.
    bar.slider->SetValue(30.f);
    f.ctx.Frames(1);
    EXPECT_EQ(bar.slider->Value(), 0.f);
}

TEST(PathProgressTest, AStraightWayIsMeasuredAlongTheLineToTheFinish) {
    const Vec3 start(0.f, 0.f, 0.f), finish(40.f, 10.f, 0.f);
    struct Case {
        Vec3 at;
        float share;
    };
    // The share is the projection onto the line, clamped to 0..1. The squared length is 40² + 10²
    // = 1700, so (20, 30) gives (20·40 + 30·10) / 1700, about 0.647, however far it lies off the
    // line. (-5, 0) projects to a negative share and (60, 10) to 2500 / 1700, which become 0 and
    // 1.
    for (const Case c : {Case{{0, 0, 0}, 0.f}, Case{{20, 5, 0}, 0.5f}, Case{{40, 10, 0}, 1.f}, Case{{-5, 0, 0}, 0.f},
                         Case{{60, 10, 0}, 1.f}, Case{{20, 30, 0}, (800.f + 300.f) / 1700.f}}) {
        // A new object per case, because progress does not go back and an earlier, larger share
        // would hide a smaller one.
        PathProgress way;
        way.Reset({start, finish});
        EXPECT_NEAR(way.Advance(c.at), c.share, 1e-5f) << c.at.x << "," << c.at.y;
    }
    PathProgress none;
    // Both points coincide, so the way has no length to divide by; the answer has to be a plain 0.
    none.Reset({start, start});
    EXPECT_EQ(none.Advance(Vec3(3.f)), 0.f) << "a finish at the start";
}

TEST(PathProgressTest, AWindingWayIsFollowedStretchByStretchAndNeverGoesBack) {
    // Right along the floor, up the shaft, back left along the floor above: 50 m.
    PathProgress way;
    way.Reset({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
    struct Step {
        const char* what;
        Vec3 at;
        float share;
    };
    // The steps share one object and depend on their order. The stretches are 20, 10 and 20 long:
    // (19, 5) is 20 + 5 = 25 of 50, and (10, 11) is 20 + 10 + 10 = 40 of 50. The point (2, 8) is
    // closest to the upper floor, but that stretch is not yet reached, so the share stays at 0.2.
    // The last point is 3 off the route in z and still counts as the finish.
    for (const Step s : {Step{"along the floor", {10, 1, 0}, 0.2f},
                         Step{"under the finish, the floor above not yet reached", {2, 8, 0}, 0.2f},
                         Step{"up the shaft", {19, 5, 0}, 0.5f},
                         Step{"back along the floor above", {10, 11, 0}, 0.8f},
                         Step{"dropped back down to the floor", {10, 1, 0}, 0.8f},
                         Step{"at the finish", {0, 10, 3}, 1.f}})
        EXPECT_NEAR(way.Advance(s.at), s.share, 1e-5f) << s.what;
}

} // namespace
} // namespace kb
