// The margin of a winning script: its pointer events shifted by bounded
// seeded draws, in order; a script that wins a wide landing comfortably has
// margin and one that only just reaches a far landing has not; a level that
// requires margin fails `kickback levels --margin` without it; and the
// shipped replays have margin wherever their level requires it.
#include "solve/margin_check.h"

#include "app/game_run.h"
#include "solve/test_levels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace kb {
namespace {

namespace fs = std::filesystem;

std::vector<ScriptEvent> EventsOf(const std::string& text) {
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, "test", &error);
    EXPECT_TRUE(script) << error;
    return script ? script->Events() : std::vector<ScriptEvent>{};
}

bool IsPointer(const ScriptEvent& e) {
    return e.kind == ScriptEvent::Kind::Down || e.kind == ScriptEvent::Kind::Move || e.kind == ScriptEvent::Kind::Up;
}

TEST(ShiftPointerEvents, MovesEveryPointerEventWithinTheShiftAndKeepsTheOrder) {
    // A one-frame lift (150, 151) and a press on the frame after the tap's release.
    const std::vector<ScriptEvent> events =
        EventsOf("120 tap StartButton\n122 down 270 600\n123 move 240 580\n150 up\n151 down 270 600\n"
                 "152 move 300 600\n200 up\n260 key escape\n262 quit\n");
    ASSERT_EQ(events.size(), 9u);
    const std::vector<ScriptEvent> same = ShiftPointerEvents(events, 0, 3);
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(same[i].frame, events[i].frame) << i;

    bool differ = false;
    for (uint32_t draw = 0; draw < 40; ++draw) {
        const std::vector<ScriptEvent> shifted = ShiftPointerEvents(events, 2, draw);
        ASSERT_EQ(shifted.size(), events.size());
        int64_t previous = -1;
        for (size_t i = 0; i < shifted.size(); ++i) {
            const ScriptEvent &s = shifted[i], &e = events[i];
            EXPECT_EQ(s.kind, e.kind) << "draw " << draw << ", event " << i << ": the order is kept";
            EXPECT_EQ(s.position, e.position);
            if (IsPointer(e)) {
                EXPECT_GT(s.frame, previous) << "draw " << draw << ", event " << i;
                // Within the shift, or pushed just past the event before it.
                EXPECT_TRUE(std::abs(s.frame - e.frame) <= 2 || s.frame == previous + 1) << "draw " << draw << ", event " << i;
                differ = differ || s.frame != e.frame;
            } else {
                EXPECT_EQ(s.frame, e.frame) << "the tap, the key and the quit stay";
            }
            previous = e.kind == ScriptEvent::Kind::Tap ? s.frame + 1 : s.frame;
        }
        EXPECT_GT(shifted[1].frame, 121) << "after the tap's release";
        const std::vector<ScriptEvent> again = ShiftPointerEvents(events, 2, draw);
        for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].frame, shifted[i].frame) << "seeded by the draw";
    }
    EXPECT_TRUE(differ);
}

// Found by `kickback solve` on these levels: over a 3 m gap to a landing
// 6 m wide, two presses that win in every shifted draw; and over a 7 m
// gap, two long presses that only just reach the landing. Should the game
// change so that these no longer win, solve the two levels again.
constexpr const char* kComfortable = "120 tap StartButton\n127 down 270 600\n128 move 270 640\n135 up\n"
                                     "141 down 270 600\n142 move 235 580\n203 up\n263 quit\n";
constexpr const char* kJustReaching = "120 tap StartButton\n127 down 270 600\n128 move 231 590\n165 up\n"
                                      "171 down 270 600\n172 move 235 580\n209 up\n276 quit\n";

// The row of a level with --margin: shifts won, the seeds, has it, required.
struct MarginRow {
    int shiftsWon = -1;
    std::string seeds, has, required;
};
MarginRow RowOf(const std::string& out, int level) {
    std::smatch m;
    const std::regex row("(^|\\n) *" + std::to_string(level) +
                         R"( +\S+ +\S+ +\S+ +(\d+)/10 +((?:won|lost|-)(?: (?:won|lost|-))*) +(yes|no|\?) +(yes|no) )");
    if (!std::regex_search(out, m, row)) return {};
    return {std::stoi(m[2]), m[3], m[4], m[5]};
}

class MarginCommandTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::TestTempFile("content"); }
    // The two levels and their replays; the first requires margin, the second when `farRequired`.
    void Write(bool farRequired) {
        const std::string far = test::GapLevel("FarLanding", "", true, 7.f);
        test::WriteContentWithLevels(dir_, {{"near_landing", Required(test::GapLevel("NearLanding", ""))},
                                            {"far_landing", farRequired ? Required(far) : far}});
        fs::remove_all(dir_ / "replays");
        fs::create_directories(dir_ / "replays");
        for (const auto& [name, text] : {std::pair{"level-01-win.txt", kComfortable}, std::pair{"level-02-win.txt", kJustReaching}}) {
            std::FILE* f = std::fopen((dir_ / "replays" / name).c_str(), "w");
            ASSERT_TRUE(f);
            std::fputs(text, f);
            std::fclose(f);
        }
    }
    static std::string Required(const std::string& level) {
        return std::regex_replace(level, std::regex(R"(raycastTarget: ":RaycastTarget" \})"),
                                  R"(raycastTarget: ":RaycastTarget", marginChecked: true })");
    }
    fs::path dir_;
};

TEST_F(MarginCommandTest, AComfortableWinHasMarginAndAWinThatJustReachesHasNot) {
    Write(false);
    const test::ProcessResult r = test::RunKickback("levels --margin --jobs 3 --content " + dir_.string());
    EXPECT_EQ(r.exitCode, 0) << "only the first level requires margin, and it has it: " << r.out;
    const MarginRow near = RowOf(r.out, 1), far = RowOf(r.out, 2);
    EXPECT_GE(near.shiftsWon, Margin::kShiftsToWin) << r.out;
    EXPECT_EQ(near.seeds, "won won won") << r.out;
    EXPECT_EQ(near.has, "yes") << r.out;
    EXPECT_EQ(near.required, "yes") << r.out;
    EXPECT_LT(far.shiftsWon, Margin::kShiftsToWin) << r.out;
    EXPECT_EQ(far.seeds, "won won won") << "nothing on these levels depends on the seed: " << r.out;
    EXPECT_EQ(far.has, "no") << r.out;
    EXPECT_EQ(far.required, "no") << r.out;
    EXPECT_NE(r.out.find("margin: 1 of 2 replays have it (not: levels 2); required by levels 1: all have it"), std::string::npos)
        << r.out;

    // Once the far level requires it too, the check fails and names it.
    Write(true);
    const test::ProcessResult both = test::RunKickback("levels --margin --jobs 3 --content " + dir_.string());
    EXPECT_EQ(both.exitCode, 1) << both.out;
    EXPECT_NE(both.out.find("required by levels 1, 2: levels 2 have not"), std::string::npos) << both.out;
}

// A level whose content sets `marginChecked: true` must have a replay with
// margin; the others are listed, so a level designer sees which to mend.
TEST(ShippedMargin, EveryLevelThatRequiresMarginHasIt) {
    const test::ProcessResult r = test::RunKickback("levels --margin --skip-missing --jobs 4");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(margin: \d+ of \d+ replays have it[^\n]*)"))) << r.out;
    std::printf("%s\n", m.str().c_str());
    RecordProperty("margin", m.str());
}

} // namespace
} // namespace kb
