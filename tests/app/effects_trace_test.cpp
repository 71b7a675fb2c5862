// The effects only show: a level played with every effect drawn (a
// screenshot run steps and draws them every frame, shakes included), and
// with every effect switched off in settings.yaml, writes the same trace
// byte for byte as a plain headless run, which steps none of them.
#include "app/run_process.h"
#include "gl_required.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string; the exit code check in Trace and the
// search for a kill keep that from passing as a match.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Level 3's replay, through its first kill (frame 611).
std::string Trace(const fs::path& content, const std::string& extra) {
    // The process id keeps tests running side by side apart. Calls within one process share the
    // name, which is why the file is removed once it has been read.
    const fs::path trace = fs::path(::testing::TempDir()) / ("kickback_effects_" + std::to_string(getpid()) + ".jsonl");
    test::ProcessResult r =
        test::RunKickback("--headless --save :memory: --seed 1 --dt 0.0166667 --level 3 --frames 634 --trace-every 10 --content " +
                          content.string() + " --input " + (content / "replays" / "level-03-win.txt").string() + " --trace " +
                          trace.string() + " " + extra);
    // A fatal assertion cannot be used in a function that returns a value, so a failed run is
    // recorded here and its text is still returned.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string text = ReadAll(trace);
    fs::remove(trace);
    return text;
}

TEST(Effects, DrawnOrSwitchedOffTheyLeaveThePlayAsItWas) {
    const fs::path shipped = fs::path(KICKBACK_SOURCE_DIR) / "content";
    const fs::path shot = fs::path(::testing::TempDir()) / ("kickback_effects_" + std::to_string(getpid()) + ".png");
    const std::string plain = Trace(shipped, "");
    // Without a kill in the run, the comparisons below would say nothing about the effects a kill
    // sets off.
    ASSERT_NE(plain.find("\"enemy_death\""), std::string::npos) << "the run no longer reaches a kill";

    // Frame 619 is eight frames after the kill at 611 and still inside the 634 frames of the run.
    const std::string drawn = Trace(shipped, "--screenshot " + shot.string() + " --at-frame 619");
    // Trace returns only the text, so the missing picture is the sign that nothing was drawn. This
    // has to be asked before the file is removed.
    if (!fs::exists(shot)) KB_NO_GL("no screenshot was taken (no GL context?)");
    fs::remove(shot);
    EXPECT_TRUE(drawn == plain) << "drawing the effects changed the trace";

    const fs::path off = fs::path(::testing::TempDir()) / ("kickback_effects_off_" + std::to_string(getpid()));
    // A folder left under this name would make the copy fail, since it is not told to overwrite
    // files. The shipped content itself is never edited.
    fs::remove_all(off);
    fs::copy(shipped, off, fs::copy_options::recursive);
    std::ofstream(off / "settings.yaml", std::ios::app)
        << "effects: { muzzleFlash: false, hitSparks: false, killBurst: false, cameraShake: false, confetti: false, trail: false }\n";
    // The replay is read from the copied folder too, and is the same file, so the settings are the
    // only difference from the plain run.
    const std::string switchedOff = Trace(off, "");
    fs::remove_all(off);
    EXPECT_TRUE(switchedOff == plain) << "switching the effects off changed the trace";
}

TEST(Effects, AnUnknownEffectInTheSettingsIsNamedAtItsLine) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("kickback_effects_bad_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    std::ofstream(dir / "settings.yaml", std::ios::app) << "effects: { confeti: false }\n";
    test::ProcessResult r = test::RunKickback("check " + dir.string());
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // Only the file name and the colon are checked: the line number depends on how long the
    // shipped settings are.
    EXPECT_NE(r.out.find("settings.yaml:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("unknown effect \"confeti\""), std::string::npos) << r.out;
    // "confeti" does not contain "confetti", so this is found only if the message also gives the
    // correct name.
    EXPECT_NE(r.out.find("confetti"), std::string::npos) << r.out;
}

} // namespace
} // namespace kb
