/*
 * Checks the command line at two levels. The CommandLineTest cases call the parser in this process
 * through Parse and look at the options or the error text; the KickbackProcess cases start the
 * built program and look at its exit code, its output and the files it writes. Through the latter,
 * exit code 2 stands for a bad command line or input script, 1 for a run or content check that
 * fails, and 0 for success. Tests that need content of their own build a folder with ContentDir,
 * and PngSize reads a screenshot's size back from the file.
 */
#include "app/command_line.h"
#include "game_run.h"
#include "gl_required.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kb {
namespace {

// Puts the program name in front, as in a real argv, so the tests list only what follows it. The
// list is taken by value, which leaves the caller's table of cases unchanged.
std::optional<CommandLine> Parse(std::vector<const char*> args, std::string* error) {
    args.insert(args.begin(), "kickback");
    return ParseCommandLine(int(args.size()), args.data(), error);
}

// The numbers given to the frame, trace, screenshot, level and seed options all differ (10, 5, 3,
// 4 and 9), so a value stored in the wrong field would show.
TEST(CommandLineTest, ReadsEveryOption) {
    std::string error;
    auto cl = Parse({"--headless", "--content", "c", "--save", ":memory:", "--seed", "9", "--screen", "300x600", "--frames",
                     "10", "--dt", "0.02", "--trace", "-", "--trace-every", "5", "--screenshot", "s.png", "--at-frame", "3", "--level", "4"},
                    &error);
    ASSERT_TRUE(cl) << error;
    const AppOptions& o = cl->options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.contentDir, "c");
    EXPECT_EQ(o.savePath, ":memory:");
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.screenWidth, 300);
    EXPECT_EQ(o.screenHeight, 600);
    EXPECT_EQ(o.frames, 10);
    EXPECT_FLOAT_EQ(*o.dt, 0.02f);
    EXPECT_EQ(o.tracePath, "-");
    EXPECT_EQ(o.traceEvery, 5);
    EXPECT_EQ(o.screenshotPath, "s.png");
    EXPECT_EQ(o.screenshotFrame, 3);
    EXPECT_EQ(o.level, 4);
    EXPECT_EQ(cl->mode, CommandLine::Mode::Run);
}

TEST(CommandLineTest, LevelsCanBeLimitedToAListOfLevels) {
    std::string error;
    auto cl = Parse({"levels", "--curve", "--only", "3,5-7,12"}, &error);
    ASSERT_TRUE(cl) << error;
    // A range includes both its ends: 5-7 becomes 5, 6 and 7, between the single levels 3 and 12.
    EXPECT_EQ(cl->levels.only, (std::vector<int>{3, 5, 6, 7, 12}));
    // Covers the empty list, empty items at either end, a reversed range, a non-number, and
    // numbers just outside 1 to 999. The last one must be refused by its bound before it is
    // expanded, or it would fill a list of two billion levels.
    for (const char* bad : {"", "0", "3,", ",3", "7-5", "2-x", "1000", "1-2000000000"}) {
        EXPECT_FALSE(Parse({"levels", "--only", bad}, &error)) << bad;
        EXPECT_EQ(error, fmt::format("levels --only: expected level numbers from 1 to 999 such as 3,5-7, got \"{}\"", bad));
    }
}

TEST(CommandLineTest, DesktopFlagsSayHowTheRunLooksAndSounds) {
    std::string error;
    auto loud = Parse({"--fullscreen", "--mute", "--verbose"}, &error);
    ASSERT_TRUE(loud) << error;
    EXPECT_EQ(loud->options.fullscreen, true);
    EXPECT_TRUE(loud->options.mute);
    EXPECT_EQ(loud->logLevel, LogLevel::Debug);
    auto quiet = Parse({"--windowed", "--quiet"}, &error);
    ASSERT_TRUE(quiet) << error;
    EXPECT_EQ(quiet->options.fullscreen, false);
    EXPECT_EQ(quiet->logLevel, LogLevel::Error);
    auto plain = Parse({}, &error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->options.fullscreen) << "as the window was left";
    EXPECT_FALSE(plain->options.mute);
    EXPECT_EQ(plain->logLevel, LogLevel::Info);
    EXPECT_FALSE(plain->options.screenGiven);
    // 540x960 is also the default size, so the width and height could not tell whether the option
    // was given; only `screenGiven` can.
    EXPECT_TRUE(Parse({"--screen", "540x960"}, &error)->options.screenGiven);
}

TEST(CommandLineTest, DefaultsFollowTheContract) {
    std::string error;
    auto cl = Parse({}, &error);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->options.headless);
    EXPECT_EQ(cl->options.screenWidth, 540);
    EXPECT_EQ(cl->options.screenHeight, 960);
    // These options have no default value: a false here means that nothing was set, which is
    // different from a set 0.
    EXPECT_FALSE(cl->options.frames);
    EXPECT_FALSE(cl->options.dt);
    EXPECT_FALSE(cl->options.level);
}

TEST(CommandLineTest, ALandscapeScreenOpensAsAWindowAroundThePortraitGameScreen) {
    struct Case {
        const char* screen;
        int width, height, windowWidth, windowHeight;
    };
    // The game screen keeps the full height and takes 9/16 of it as its width: 720 * 9 / 16 = 405,
    // and 1080 * 9 / 16 = 607.5, rounded up to 608. The window keeps the size asked for. A window
    // size of 0x0 stands for a window as large as the screen.
    const Case cases[] = {
        {"1280x720", 405, 720, 1280, 720},   // letterboxed: the interface keeps its portrait layout
        {"1920x1080", 608, 1080, 1920, 1080},
        {"720x720", 720, 720, 0, 0},         // not landscape: the screen is the window
        {"1080x1920", 1080, 1920, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::string error;
        auto cl = Parse({"--screen", c.screen}, &error);
        ASSERT_TRUE(cl) << error;
        EXPECT_EQ(cl->options.screenWidth, c.width);
        EXPECT_EQ(cl->options.screenHeight, c.height);
        EXPECT_EQ(cl->options.windowWidth, c.windowWidth);
        EXPECT_EQ(cl->options.windowHeight, c.windowHeight);
    }
}

TEST(CommandLineTest, Subcommands) {
    std::string error;
    auto check = Parse({"check", "some/dir"}, &error);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->mode, CommandLine::Mode::Check);
    EXPECT_EQ(check->checkDir, "some/dir");
    auto dump = Parse({"dump", "Game"}, &error);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->mode, CommandLine::Mode::Dump);
    EXPECT_EQ(dump->dumpScene, "Game");
    // The scene's name is required: dump alone is refused rather than given a default.
    EXPECT_FALSE(Parse({"dump"}, &error));
}

TEST(CommandLineTest, BadValuesAreOneLineErrors) {
    // Each entry is a whole command line that must fail by itself. Some values are malformed, some
    // out of range, and --screenshot and --at-frame are each refused without the other. A new
    // option that takes a value belongs here with its bad forms.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},          {"--frames", "x"},   {"--frames", "-1"}, {"--dt", "0"},      {"--dt", "nan"},
        {"--dt", "5"},        {"--screen", "12"},  {"--screen", "0x9"}, {"--seed", "-4"},  {"--trace-every", "0"},
        {"--screenshot", "a"}, {"--at-frame", "2"}, {"--input", "/no/such/file"},
        {"--level", "0"},     {"--level", "two"},
        // Counts are whole decimal numbers within range, like the seed.
        {"--frames", "0x10"}, {"--frames", "99999999999999999999999"}, {"--frames", "1e3"},
        {"--trace-every", "0x2"}, {"--level", "0x1"}, {"--seed", "0x10"},
        // An empty value after '=' is refused, not filled from the next argument.
        {"--save=", "--frames", "5"}, {"--trace=", "--headless"},
        // An empty save path would quietly mean the default store, an empty
        // content folder the default content.
        {"--save", ""}, {"--content", ""}, {"check", ""},
        {"solve", "--level", "1", "--jobs", "0"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c, &error)) << c[0];
        EXPECT_FALSE(error.empty()) << c[0];
        // The message must hold no line break, because the program prints it as a single line;
        // ExitCodes counts that line in the real output.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLineTest, BoundsAreNamedInTheError) {
    // The first value fits in 64 bits but not in an int, so it has to be compared with the bound
    // before it is narrowed. The error repeats the value as it was typed, not a cut-off one. For
    // an empty folder name there is nothing to repeat, and the message ends after what was
    // expected.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--trace-every", "9223372036854775807"}, "--trace-every: expected a period from 1 to 2147483647 frames, got \"9223372036854775807\""},
        {{"solve", "--level", "1", "--jobs", "1000000000"}, "solve --jobs: expected a whole number of games from 1 to 256, got \"1000000000\""},
        {{"levels", "--curve", "--jobs", "1000000000"}, "levels --jobs: expected a whole number of games from 1 to 256, got \"1000000000\""},
        {{"--content", ""}, "--content: expected a content folder"},
        {{"check", ""}, "check: expected a content folder"},
    };
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << message;
        EXPECT_EQ(error, message);
    }
}

// Each case gives an output path that is the same file as something the run reads or keeps, or
// that is no ordinary file, and expects a refusal at parsing, before anything is overwritten. The
// files, links and nodes are made first because several clashes can only be seen by asking the
// file system, not by comparing the names.
TEST(CommandLineTest, NoOutputMayBeTheSaveFileTheInputScriptOrAnotherOutput) {
    const std::string dir = ::testing::TempDir() + "kickback_outputs";
    std::filesystem::create_directories(dir);
    const std::string save = dir + "/progress.db";
    std::ofstream(save) << "";
    const std::string saveWal = save + "-wal";
    // The same file spelled another way, as in kickback_outputs/../kickback_outputs/progress.db,
    // so a plain comparison of the strings would miss it.
    const std::string sameThroughDots = dir + "/../" + std::filesystem::path(dir).filename().string() + "/progress.db";
    const std::string link = dir + "/link.db";
    const std::string absent = dir + "/absent.db";
    const std::string trace = dir + "/trace.jsonl";
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << "1 quit\n";
    // The temporary folder can outlive a run, and making a link, a FIFO or a node fails where the
    // name is already taken. Each is therefore removed before it is made.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(save, link);
    const std::string hard = dir + "/hard.db", saveLock = save + ".lock", fifo = dir + "/fifo", folder = dir + "/folder",
                      device = dir + "/device";
    std::filesystem::remove(hard);
    std::filesystem::create_hard_link(save, hard);
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder);
    // A node like /dev/null's, of our own: only root may make one.
    std::filesystem::remove(device);
    // Without the right to make a device node this is false, and the device case further down
    // repeats the FIFO case instead of failing.
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    const std::string content = dir + "/content";
    std::filesystem::create_directories(content + "/replays");
    std::ofstream(content + "/settings.yaml") << "startScene: startup\n";
    const std::string contentFile = content + "/settings.yaml", intoContent = content + "/replays/new.txt";
    struct Case {
        std::vector<const char*> args;
        const char* option; // the option named in the error; none: accepted
        const char* clash;  // what the error says it is
    };
    // The arguments point into the strings above, which have to live as long as this table. The
    // case with `absent` names a save that does not exist yet, so the clash must be found from the
    // path alone. The accepted cases at the end guard against refusing too much: with ":memory:"
    // as the store, for instance, the progress file is an ordinary file and may take the trace.
    const Case cases[] = {
        {{"--save", save.c_str(), "--trace", save.c_str()}, "--trace", "progress store"},
        {{"--save", save.c_str(), "--trace", sameThroughDots.c_str()}, "--trace", "progress store"},
        {{"--save", save.c_str(), "--trace", link.c_str()}, "--trace", "progress store"},
        {{"--save", save.c_str(), "--trace", saveWal.c_str()}, "--trace", "progress store"},
        {{"--save", save.c_str(), "--screenshot", save.c_str(), "--at-frame", "1"}, "--screenshot", "progress store"},
        {{"--save", save.c_str(), "--record", save.c_str()}, "--record", "progress store"},
        {{"--save", absent.c_str(), "--trace", absent.c_str()}, "--trace", "progress store"},
        {{"--save", ":memory:", "--input", script.c_str(), "--record", script.c_str()}, "--record", "input script"},
        {{"--save", ":memory:", "--input", script.c_str(), "--screenshot", script.c_str(), "--at-frame", "1"}, "--screenshot",
         "input script"},
        {{"--save", ":memory:", "--trace", trace.c_str(), "--record", trace.c_str()}, "--record", "also the file of --trace"},
        {{"--save", ":memory:", "--trace", trace.c_str(), "--screenshot", trace.c_str(), "--at-frame", "1"}, "--screenshot",
         "also the file of --trace"},
        // Through a link to the save, SQLite's companions are named after the file it names.
        {{"--save", link.c_str(), "--trace", saveWal.c_str()}, "--trace", "progress store"},
        {{"--save", save.c_str(), "--trace", hard.c_str()}, "--trace", "progress store"},
        {{"--save", save.c_str(), "--record", saveLock.c_str()}, "--record", "progress store"},
        {{"--save", save.c_str(), "solve", "--level", "1", "--out", save.c_str()}, "solve --out", "progress store"},
        {{"--save", save.c_str(), "solve", "--level", "1", "--out", link.c_str()}, "solve --out", "progress store"},
        // What is not a file, or lies in the content folder.
        {{"--save", ":memory:", "--trace", fifo.c_str()}, "--trace", "it is a FIFO"},
        {{"--save", ":memory:", "--record", fifo.c_str()}, "--record", "it is a FIFO"},
        {{"--save", ":memory:", "--screenshot", fifo.c_str(), "--at-frame", "1"}, "--screenshot", "it is a FIFO"},
        {{"--save", ":memory:", "solve", "--level", "1", "--out", fifo.c_str()}, "solve --out", "it is a FIFO"},
        {{"--save", ":memory:", "--trace", folder.c_str()}, "--trace", "it is a folder"},
        {{"--save", ":memory:", "--trace", haveDevice ? device.c_str() : fifo.c_str()}, "--trace", haveDevice ? "it is a device" : "it is a FIFO"},
        {{"--save", ":memory:", "--content", content.c_str(), "--trace", contentFile.c_str()}, "--trace", "inside the content folder"},
        {{"--save", ":memory:", "--content", content.c_str(), "--record", intoContent.c_str()}, "--record", "inside the content folder"},
        {{"--save", ":memory:", "--content", content.c_str(), "solve", "--level", "1", "--out", contentFile.c_str()}, "solve --out",
         "inside the content folder"},
        // "-" is stdout for the streams, and only one of them may have it.
        {{"--save", ":memory:", "--trace", "-", "--record", "-"}, "--record", "also the output of --trace"},
        {{"--save", ":memory:", "--screenshot", "-", "--at-frame", "1"}, "--screenshot", "cannot take this output"},
        {{"--save", ":memory:", "--record", "-"}, nullptr, nullptr},
        {{"--save", save.c_str(), "--trace", trace.c_str()}, nullptr, nullptr},
        {{"--save", ":memory:", "--content", content.c_str(), "--trace", trace.c_str()}, nullptr, nullptr},
        {{"--save", ":memory:", "--trace", save.c_str()}, nullptr, nullptr},
        {{"--save", save.c_str(), "--trace", "-"}, nullptr, nullptr},
        {{"--save", ":memory:", "--input", script.c_str(), "--record", absent.c_str(), "--trace", trace.c_str()}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        auto cl = Parse(c.args, &error);
        if (!c.option) {
            EXPECT_TRUE(cl) << error;
            continue;
        }
        EXPECT_FALSE(cl) << c.option << " " << c.clash;
        // With start position 0, rfind matches only at the beginning: the error has to start with
        // the option at fault, such as "--trace: ". When two outputs clash, this also fixes which
        // of them is blamed.
        EXPECT_EQ(error.rfind(std::string(c.option) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.clash), std::string::npos) << error;
    }
}

TEST(KickbackProcess, ExitCodes) {
    EXPECT_EQ(test::RunKickback("--headless --frames 2").exitCode, 0);
    EXPECT_EQ(test::RunKickback("--help").exitCode, 0);
    auto bad = test::RunKickback("--frames nope");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out.find("kickback: "), 0u);
    // The whole output is one line, so neither a usage text nor a log line may come with the
    // error. `std::count` sees everything the run printed.
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1);
}

TEST(KickbackProcess, ALevelPastTheShippedOnesIsOneLineOfBadCommandLine) {
    // 0 is below the first level, and 99 is taken to lie past the last one shipped; content with
    // that many levels would need a higher number here. Both have to be reported in the same form.
    for (const char* level : {"0", "99"}) {
        auto r = test::RunKickback(std::string("--headless --save :memory: --frames 2 --level ") + level);
        EXPECT_EQ(r.exitCode, 2) << level;
        EXPECT_EQ(r.out.find("kickback: --level: "), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    EXPECT_NE(test::RunKickback("--help").out.find("--level"), std::string::npos);
}

TEST(KickbackProcess, BadInputScriptLineExitsTwoWithItsLine) {
    std::string path = ::testing::TempDir() + "bad_script.txt";
    // The first line is valid and the second is not, so the ":2:" expected below shows that lines
    // are counted from 1 and that reading went past the good one.
    std::ofstream(path) << "0 down 1 2\n1 fly\n";
    auto r = test::RunKickback("--headless --frames 5 --input " + path);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(path + ":2: unknown event \"fly\""), std::string::npos) << r.out;
}

TEST(KickbackProcess, TraceSamplesEveryNFramesAndRepeats) {
    auto a = test::RunKickback("--headless --save :memory: --seed 3 --frames 6 --dt 0.02 --trace - --trace-every 2");
    auto b = test::RunKickback("--headless --save :memory: --seed 3 --frames 6 --dt 0.02 --trace - --trace-every 2");
    ASSERT_EQ(a.exitCode, 0);
    // The same seed and the same fixed frame time have to give the same run. The whole output is
    // compared, log lines included, so a clock time or a process number printed there would break
    // this test.
    EXPECT_EQ(a.out, b.out);
    std::istringstream lines(a.out);
    std::string line;
    std::vector<int> sampleFrames;
    while (std::getline(lines, line)) {
        if (!line.starts_with("{")) continue; // the log's own lines on stderr
        auto j = nlohmann::json::parse(line);
        if (j["type"] == "sample") {
            sampleFrames.push_back(j["frame"]);
            EXPECT_TRUE(j.contains("hips") && j.contains("enemies_alive") && j.contains("bullets") && j.contains("arrows"));
        }
    }
    // Frames count from 0, so six frames are 0 to 5, and a period of 2 samples 0, 2 and 4.
    EXPECT_EQ(sampleFrames, (std::vector<int>{0, 2, 4}));
}

TEST(KickbackProcess, UnwritableTraceFailsCleanly) {
    auto r = test::RunKickback("--headless --frames 1 --trace /nonexistent/dir/trace.jsonl");
    // The command line itself is valid here and the failure comes from opening the file, hence 1
    // and not 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("/nonexistent/dir/trace.jsonl: cannot write the trace"), std::string::npos);
}

} // namespace
} // namespace kb

namespace kb {
namespace {

// Width and height from a PNG's header; none when the file is not a PNG.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const std::string& path) {
    // A PNG starts with an 8-byte signature, followed by the length and the name of the first
    // chunk at 4 bytes each; width and height come next, at bytes 16 and 20. The first 24 bytes
    // are therefore enough.
    std::ifstream png(path, std::ios::binary);
    char header[24] = {};
    png.read(header, sizeof header);
    // A missing file or one shorter than 24 bytes leaves the stream failed, so it gives none as
    // well. Byte 0 of the signature is not a letter; the letters follow at bytes 1 to 3.
    if (!png || std::string(header + 1, 3) != "PNG") return std::nullopt;
    // PNG numbers have their highest byte first: 480 is stored as 00 00 01 E0, that is 256 + 224.
    // The step through uint8_t matters where char is signed, as E0 would otherwise turn negative
    // and fill the upper bits.
    auto be32 = [&](int at) {
        return (uint32_t(uint8_t(header[at])) << 24) | (uint32_t(uint8_t(header[at + 1])) << 16) |
               (uint32_t(uint8_t(header[at + 2])) << 8) | uint32_t(uint8_t(header[at + 3]));
    };
    return std::pair(be32(16), be32(20));
}

TEST(KickbackProcess, WindowRunWritesTheScreenshot) {
    if (!std::getenv("DISPLAY")) KB_NO_GL("no display: the window run needs one (make test runs under xvfb-run)");
    std::string path = ::testing::TempDir() + "kickback_window_shot.png";
    // Removes the picture of an earlier run, which could otherwise satisfy the size check although
    // this run wrote none.
    std::remove(path.c_str());
    auto r = test::RunKickback("--save :memory: --screen 270x480 --frames 4 --screenshot " + path + " --at-frame 2");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(PngSize(path), std::pair(270u, 480u)) << "no PNG of the screen at " << path;
}

TEST(KickbackProcess, WindowWithoutDisplaySuggestsHeadless) {
    // Both display variables are taken out of the program's environment, so the test gives the
    // same result on a desktop. popen reads only stdout; 2>&1 adds the error text to it.
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + KICKBACK_BINARY + " --save :memory: --frames 1 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // pclose returns a wait status, not the exit code; WEXITSTATUS takes the code out of it.
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("run with --headless"), std::string::npos) << out;
}

// Offscreen: no X server, no window; and without --frames the run ends with the shot.
TEST(KickbackProcess, HeadlessScreenshotNeedsNoDisplayAndEndsTheRun) {
    std::string path = test::TestTempFile("headless.png").string();
    std::remove(path.c_str());
    // With a trace period of 1 each frame leaves a sample, so the last event tells the frame on
    // which the run stopped. A longer period could hide a few frames run after the shot.
    test::GameRun run = test::RunGame("--headless --save :memory: --screen 270x480 --trace-every 1 --screenshot " + path +
                                          " --at-frame 30",
                                      "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(PngSize(path), std::pair(270u, 480u));
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back()["frame"], 30) << "the run went on after the shot";
}

} // namespace
} // namespace kb

namespace kb {
namespace {

// A content folder of its own for one test.
std::string ContentDir(const std::string& name, const std::string& settings,
                       const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("content_" + name);
    // Clears what an earlier run left, so the folder holds just the files given here. The name has
    // to differ from test to test, or tests running side by side would delete each other's
    // content.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "settings.yaml") << settings;
    // Paths are relative to the content folder, and only scenes and templates exist as subfolders;
    // a file for another one would not be written, and no error would say so. Each stream closes
    // at the end of its statement, so the text is on disk before the program starts.
    for (auto& [path, text] : files) std::ofstream(dir / path) << text;
    return dir.string();
}

TEST(KickbackProcess, CheckNamesTheFileLineAndColumn) {
    // The tag "Wal" is not among the declared tags, which hold only "Wall". Its value stands on
    // the third line after four spaces and "tag: ", that is at column 10, which gives the 3:10
    // expected below.
    std::string dir = ContentDir("broken", "tags: [Wall]\n",
                                 {{"scenes/level.yaml", "objects:\n  - name: Floor\n    tag: Wal\n"}});
    auto r = test::RunKickback("check " + dir);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("scenes/level.yaml:3:10:"), std::string::npos) << r.out;
}

TEST(KickbackProcess, ShippedContentIsClean) {
    // Runs the check on the project's own content folder, so a mistake in a scene or template
    // there fails the tests too.
    auto r = test::RunKickback(std::string("check ") + KICKBACK_SOURCE_DIR + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(KickbackProcess, TheStartSceneOpensBeforeTheFirstFrame) {
    std::string dir = ContentDir("start", "startScene: boot\n", {{"scenes/boot.yaml", "objects:\n  - name: Hello\n"}});
    auto r = test::RunKickback("--headless --save :memory: --frames 2 --trace - --content " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Parses only the first line of the output, so the scene event must come before every sample
    // and before any log line.
    auto first = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(first["type"], "scene");
    EXPECT_EQ(first["name"], "boot");
}

TEST(KickbackProcess, AMissingStartSceneOrBrokenContentExitsOne) {
    // The folder is valid apart from its start scene, so the failure can only come from looking up
    // that name.
    std::string missing = ContentDir("nostart", "startScene: nowhere\n", {});
    auto a = test::RunKickback("--headless --save :memory: --frames 2 --content " + missing);
    EXPECT_EQ(a.exitCode, 1);
    EXPECT_NE(a.out.find("no scene named \"nowhere\""), std::string::npos) << a.out;
    std::string broken = ContentDir("badsettings", "fixedStep: -1\n", {});
    auto b = test::RunKickback("--headless --save :memory: --frames 2 --content " + broken);
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_NE(b.out.find("settings.yaml:1:12:"), std::string::npos) << b.out;
}

} // namespace
} // namespace kb

namespace kb {
namespace {

TEST(KickbackProcess, AnEntrySceneThatIsNotThereStopsTheStartWithItsLine) {
    std::string dir = ContentDir("noentry", "startScene: boot\n",
                                 {{"scenes/boot.yaml", "objects:\n  - name: Loading\n    components:\n      - AppManager: {_gameEntrySceneName: nowhere, _loadingScreenTime: 0.1}\n"}});
    auto r = test::RunKickback("--headless --save :memory: --frames 30 --content " + dir);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("scenes/boot.yaml:4:43: unknown scene \"nowhere\""), std::string::npos) << r.out;
}

} // namespace
} // namespace kb
