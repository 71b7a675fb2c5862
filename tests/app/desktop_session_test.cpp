// The game as a desktop program: what a start prints, its version and help,
// where its settings and outboxes go, and headless screenshots that draw
// one frame and change nothing else.
#include "app/game_run.h"
#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"
#include "engine/platform/settings_file.h"
#include "gl_required.h"
#include "shipped_replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kb {
namespace {

using test::RunKickback;

// Binary mode keeps every byte as written, so two traces can be compared exactly. A file that
// cannot be opened gives an empty string and no error, so a caller comparing two results must also
// check that they hold something.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopSession, AHealthyStartPrintsNothingAndVerboseShowsTheStartLines) {
    // None of these runs is headless, so each needs a display; the check comes before the first
    // process is started.
    if (!std::getenv("DISPLAY")) KB_NO_GL("no display for a window");
    // Muting takes the sound device out of the question, so the output has to be empty on machines
    // with and without a sound card. The frame limit ends the run by itself.
    const test::ProcessResult muted = RunKickback("--save :memory: --mute --frames 40");
    ASSERT_EQ(muted.exitCode, 0) << muted.out;
    EXPECT_EQ(muted.out, "");
    // Heard: on a machine without a sound card, one line of ours and none of ALSA's or SDL's.
    const test::ProcessResult heard = RunKickback("--save :memory: --frames 40");
    ASSERT_EQ(heard.exitCode, 0) << heard.out;
    // Both outcomes pass: no output at all, or the warning alone. The prefix check and the count
    // of one newline together rule out a second line before or after it.
    if (!heard.out.empty()) {
        EXPECT_TRUE(heard.out.starts_with("[warning] sound: no audio device")) << heard.out;
        EXPECT_EQ(std::count(heard.out.begin(), heard.out.end(), '\n'), 1) << heard.out;
    }
    // Not muted, so this also covers a machine without a sound card: there --quiet has to drop the
    // warning that the run above may print.
    EXPECT_EQ(RunKickback("--save :memory: --quiet --frames 40").out, "");
    const test::ProcessResult verbose = RunKickback("--save :memory: --mute --verbose --frames 40");
    EXPECT_NE(verbose.out.find("[debug] social platform: initialising"), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find("[debug] attribution: started in production"), std::string::npos) << verbose.out;
}

TEST(DesktopSession, VersionAndHelpSpeakPlainly) {
    const test::ProcessResult version = RunKickback("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Compared whole, so an extra line or a missing newline fails as well.
    EXPECT_EQ(version.out, "kickback 0.1.0\n");
    const test::ProcessResult help = RunKickback("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
    // Each text is searched for as it stands, so an option that takes a value has to be followed
    // by one space and its placeholder, as in "--seed UINT".
    for (const char* option : {"--seed UINT", "--frames UINT", "--dt FLOAT", "--level UINT", "--at-frame UINT", "--save PATH",
                               "--fullscreen", "--windowed", "--mute", "--verbose", "--quiet", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // Options that contradict each other are a bad command line, which is exit 2, not the exit 1
    // of a run that fails.
    EXPECT_EQ(RunKickback("--fullscreen --windowed").exitCode, 2);
    EXPECT_EQ(RunKickback("--verbose --quiet").exitCode, 2);
}

// The start screen's button starts a level: the first analytics event.
const char* kStartLevel = "120 tap StartButton\n";

// The script is written by a temporary stream that closes at the end of its statement, so the text
// is on disk before the game reads it. The tap comes at frame 120 and the run has 140 frames,
// which leaves time for the level to start and report its event.
test::GameRun PlayToTheFirstLevel(const std::string& save) {
    const std::filesystem::path script = test::TestTempFile("start.txt");
    std::ofstream(script) << kStartLevel;
    return test::RunGame("--headless --save " + save + " --frames 140 --input " + script.string());
}

TEST(DesktopSession, OutboxesAreWrittenUnlessASettingOrAnInMemoryRunSaysNot) {
    const std::filesystem::path state = test::TestHome() / "state" / "kickback";
    // The whole test home goes, settings included, so an "Outboxes=off" left by an earlier run of
    // this test cannot decide the first game.
    std::filesystem::remove_all(test::TestHome());
    const std::filesystem::path save = test::TestTempFile("progress.db");
    // The test's folder outlives the test. Progress kept from before could start a level other
    // than the first, and the search for "level_1" would then fail.
    std::filesystem::remove(save);

    test::GameRun kept = PlayToTheFirstLevel(save.string());
    ASSERT_EQ(kept.exitCode, 0);
    // The two later runs are compared with this list; if it were empty, they would match by having
    // no events either.
    ASSERT_FALSE(kept.Of("analytics").empty());
    EXPECT_NE(ReadFile(state / "analytics.jsonl").find("\"level_1\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(state / "attribution.jsonl"));

    // Cleared so that a state folder found after the next run can only have been made by that run.
    std::filesystem::remove_all(state);
    test::GameRun memory = PlayToTheFirstLevel(":memory:");
    EXPECT_EQ(memory.Of("analytics"), kept.Of("analytics")) << "traced the same";
    EXPECT_FALSE(std::filesystem::exists(state)) << ":memory: keeps nothing, outboxes neither";

    // An output stream makes no folders. Without this the write would fail silently and the game
    // would run with its outboxes still on.
    std::filesystem::create_directories(test::TestSettingsFile().parent_path());
    std::ofstream(test::TestSettingsFile()) << "Outboxes=off\n";
    // This run uses the save on disk again, not :memory:, so the missing state folder can only
    // come from the setting.
    test::GameRun off = PlayToTheFirstLevel(save.string());
    EXPECT_EQ(off.Of("analytics"), kept.Of("analytics"));
    EXPECT_FALSE(std::filesystem::exists(state));
}

// Older games kept the switches with the progress: they move to the
// settings, and only once the settings hold them.
TEST(DesktopSession, SwitchesStoredWithTheProgressMoveToTheSettings) {
    std::filesystem::remove_all(test::TestHome());
    const std::filesystem::path save = test::TestTempFile("progress.db");
    std::filesystem::remove(save);
    {
        // The inner scope destroys this store before the game is started on the same file.
        Trace trace;
        ProgressStore store(trace, save.string());
        // Both switches are stored as 0, while the reads below pass 1 as the default, so a lost
        // switch shows up as 1. Level is there to show that other keys are left alone.
        store.SetInts({{"SoundEnabled", 0}, {"HapticEnabled", 0}, {"Level", 2}});
    }
    // First with settings that cannot be written (a folder in the way): nothing moves.
    std::filesystem::create_directories(test::TestSettingsFile());
    test::GameRun blocked = test::RunGame("--headless --save " + save.string() + " --frames 5");
    EXPECT_EQ(blocked.exitCode, 0);
    // This call removes a folder only when it is empty and throws otherwise, so it also proves
    // that the blocked run put nothing inside.
    std::filesystem::remove(test::TestSettingsFile());
    {
        Trace trace;
        ProgressStore store(trace, save.string());
        EXPECT_EQ(store.GetInt("SoundEnabled", 1), 0);
        EXPECT_EQ(store.GetInt("HapticEnabled", 1), 0);
    }
    test::GameRun moved = test::RunGame("--headless --save " + save.string() + " --frames 5");
    EXPECT_EQ(moved.exitCode, 0);
    EXPECT_TRUE(moved.Of("prefs").empty()) << "a move changes nothing the game sees";
    Trace trace;
    // Read from the file by a new object, so the values are those on disk and not what the game
    // held in memory.
    SettingsFile settings(trace, test::TestSettingsFile().string());
    EXPECT_EQ(settings.GetInt("SoundEnabled", 1), 0);
    EXPECT_EQ(settings.GetInt("HapticEnabled", 1), 0);
    ProgressStore store(trace, save.string());
    // HasKey tells a removed switch from one still stored as 0, so a copy left behind in the
    // progress fails here.
    EXPECT_FALSE(store.HasKey("SoundEnabled"));
    EXPECT_FALSE(store.HasKey("HapticEnabled"));
    EXPECT_EQ(store.GetInt("Level"), 2) << "the progress stays";
}

// Headless, a screenshot draws its one frame: the run is the same frame
// for frame, and its trace the same byte for byte.
TEST(DesktopSession, AHeadlessScreenshotLeavesTheTraceAsItWas) {
    const std::string replay = (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "replays" / "level-01-win.txt").string();
    const std::filesystem::path plain = test::TestTempFile("plain.jsonl"), drawn = test::TestTempFile("drawn.jsonl");
    const std::filesystem::path shot = test::TestTempFile("shot.png");
    // A picture left by an earlier run would otherwise satisfy the size check below.
    std::filesystem::remove(shot);
    // Both runs share this string, with seed and time step fixed, so only the trace path and the
    // screenshot options differ between them.
    const std::string run = "--headless --save :memory: --seed 1 --dt 0.0166667 --frames 430 --trace-every 5 --input " + replay;
    const test::ProcessResult a = RunKickback(run + " --trace " + plain.string(), "env -u DISPLAY");
    const test::ProcessResult b =
        RunKickback(run + " --trace " + drawn.string() + " --screenshot " + shot.string() + " --at-frame 400", "env -u DISPLAY");
    ASSERT_EQ(a.exitCode, 0) << a.out;
    // Has to come before the assertion on the exit code. Only a failure that mentions EGL counts
    // as a machine without offscreen GL; any other falls through and fails the test.
    if (b.exitCode != 0 && b.out.find("EGL") != std::string::npos) KB_NO_GL("no offscreen GL: " << b.out);
    ASSERT_EQ(b.exitCode, 0) << b.out;
    EXPECT_TRUE(std::filesystem::file_size(shot) > 1000);
    const std::string first = ReadFile(plain), second = ReadFile(drawn);
    // Two missing or nearly empty traces would also be equal, so the length is checked first.
    EXPECT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == second) << "the traces differ";
}

} // namespace
} // namespace kb
