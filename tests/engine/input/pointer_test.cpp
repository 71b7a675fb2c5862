/*
 * Runs text input scripts through the parser and player and checks the pointer and keys frame by
 * frame. The table-driven suite pairs each script with the state expected from frame 0 on. Its
 * loop calls BeginFrame before Play, because a press or release shows for one frame only and has
 * to be cleared before new events arrive. The other tests cover movement axes, parse errors and
 * the end of a run.
 */
#include "engine/input/input_script.h"
#include "engine/input/script_player.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

struct FrameState {
    // pressed and released mark the frame of the change; held is the state once all of the frame's
    // events are applied.
    bool pressed, held, released;
    Vec2 position;
};

struct PointerCase {
    const char* name;
    const char* script;
    // The index is the frame number, and the list's length decides how many frames are played.
    std::vector<FrameState> frames;
};

class PointerScriptTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerScriptTest, FlagsAndPositionsPerFrame) {
    const PointerCase& c = GetParam();
    std::string error;
    auto script = InputScript::Parse(c.script, "case", &error);
    ASSERT_TRUE(script) << error;
    // Turns a name used by tap into a position. Only "StartButton" is known here, so tapping it
    // lands on (270, 100).
    ScriptPlayer player(*script, [](std::string_view name) -> std::optional<Vec2> {
        if (name == "StartButton") return Vec2(270, 100);
        return std::nullopt;
    });
    Pointer pointer;
    Keyboard keys;
    for (size_t f = 0; f < c.frames.size(); ++f) {
        pointer.BeginFrame();
        player.Play(int64_t(f), pointer, keys);
        const FrameState& want = c.frames[f];
        EXPECT_EQ(pointer.Pressed(), want.pressed) << c.name << " frame " << f;
        EXPECT_EQ(pointer.Held(), want.held) << c.name << " frame " << f;
        EXPECT_EQ(pointer.Released(), want.released) << c.name << " frame " << f;
        EXPECT_EQ(pointer.Position(), want.position) << c.name << " frame " << f;
    }
}

// A tap presses in its frame and releases in the next without an up line. Down and up in one frame
// set both pressed and released while held stays false, so a quick click is not lost. A second
// down while held moves the position without a new press. Events go by their frame number, not by
// line order, and the position stays put after a release.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerScriptTest,
    ::testing::Values(
        PointerCase{"press_drag_release", "0 down 10 20\n1 move 30 40\n3 up\n",
                    {{true, true, false, {10, 20}}, {false, true, false, {30, 40}}, {false, true, false, {30, 40}},
                     {false, false, true, {30, 40}}, {false, false, false, {30, 40}}}},
        PointerCase{"tap_releases_next_frame", "1 tap StartButton\n",
                    {{false, false, false, {0, 0}}, {true, true, false, {270, 100}}, {false, false, true, {270, 100}},
                     {false, false, false, {270, 100}}}},
        PointerCase{"down_and_up_same_frame", "0 down 5 5\n0 up\n", {{true, false, true, {5, 5}}}},
        PointerCase{"second_down_while_held_is_no_press", "0 down 1 1\n1 down 2 2\n",
                    {{true, true, false, {1, 1}}, {false, true, false, {2, 2}}}},
        PointerCase{"comments_and_unordered_lines", "# warm up\n2 up\n0 down 7 8 # press\n",
                    {{true, true, false, {7, 8}}, {false, true, false, {7, 8}}, {false, false, true, {7, 8}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointerAxes, MovementAxesFollowDelta) {
    Pointer p;
    p.BeginFrame();
    p.Apply({PointerEvent::Kind::Down, {100, 100}});
    EXPECT_EQ(p.Delta(), Vec2(0, 0)); // a press is not movement
    p.BeginFrame();
    p.Apply({PointerEvent::Kind::Move, {120, 90}});
    // The pointer moved by (20, -10) and the axes give a tenth of that: 2 and -1.
    EXPECT_FLOAT_EQ(p.AxisX(), 2.f);
    EXPECT_FLOAT_EQ(p.AxisY(), -1.f);
}

struct BadLine {
    const char* text;
    const char* error;
};

TEST(InputScriptErrors, BadLinesNameTheLine) {
    const BadLine cases[] = {
        {"0 down 1 2\nx up\n", "s.txt:2: bad frame number \"x\""},
        {"-1 up\n", "s.txt:1: bad frame number \"-1\""},
        {"3 jump\n", "s.txt:1: unknown event \"jump\" (expected down, move, up, tap, key or quit)"},
        {"3 key space\n", "s.txt:1: unknown key \"space\" (expected escape or submit)"},
        {"3 key\n", "s.txt:1: \"key\" takes 1 argument"},
        {"\n\n4 down 1\n", "s.txt:3: \"down\" takes 2 arguments"},
        {"4 down 1 y\n", "s.txt:1: bad position \"1 y\""},
        {"4 tap\n", "s.txt:1: \"tap\" takes 1 argument"},
        {"4 up now\n", "s.txt:1: \"up\" takes 0 arguments"},
        {"5\n", "s.txt:1: missing event after the frame number"},
    };
    for (const BadLine& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(InputScriptErrors, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", &error));
    // No line number here, since no line was ever read.
    EXPECT_EQ(error, "/nonexistent/script.txt: cannot read the input script");
}

TEST(ScriptPlayerTest, QuitEndsTheRun) {
    auto script = InputScript::Parse("2 quit\n", "q", nullptr);
    // An empty resolver is enough, as this script taps nothing by name.
    ScriptPlayer player(*script, {});
    Pointer p;
    Keyboard k;
    EXPECT_TRUE(player.Play(0, p, k));
    EXPECT_TRUE(player.Play(1, p, k));
    // Play's result says whether to go on: it turns false in the very frame of the quit line.
    EXPECT_FALSE(player.Play(2, p, k));
}

TEST(ScriptPlayerTest, KeyLinesPressTheirKeyInTheirFrame) {
    auto script = InputScript::Parse("1 key escape\n2 key submit\n2 key escape\n", "k", nullptr);
    ASSERT_TRUE(script);
    ScriptPlayer player(*script, {});
    Pointer p;
    Keyboard k;
    std::vector<std::pair<bool, bool>> seen; // (escape, submit) each frame
    for (int64_t f = 0; f < 4; ++f) {
        // Forgets the previous frame's keys; that is why frame 3, which has no lines, reads false
        // for both.
        k.BeginFrame();
        player.Play(f, p, k);
        seen.emplace_back(k.WasPressed(Key::Escape), k.WasPressed(Key::Submit));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}, {false, false}}));
}

} // namespace
} // namespace kb
