/*
 * These tests drive SettingsFile against real files in a temporary folder and check three views of
 * it: the values read back, the text on disk, and what reaches the trace and the log. Several of
 * them open a second SettingsFile on the same path to stand for a later run or another running
 * game, so a value passes between objects only through the file. Where log lines are checked, the
 * recorder is created before the settings object so that nothing logged during loading is missed.
 */
#include "engine/core/trace.h"
#include "engine/platform/settings_file.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kb {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsFile, ChangesAreWrittenAtOnceAndReadByTheNextRun) {
    TempDir dir;
    const std::filesystem::path path = dir / "config" / "kickback" / "settings.conf";
    Trace trace;
    trace.OpenMemory();
    {
        SettingsFile settings(trace, path.string());
        EXPECT_FALSE(settings.HasKey("SoundEnabled"));
        EXPECT_EQ(settings.GetInt("SoundEnabled", 1), 1);
        EXPECT_TRUE(settings.SetInt("SoundEnabled", 0));
        EXPECT_TRUE(settings.SetInts({{"WindowWidth", 432}, {"WindowHeight", 768}}));
        // A substring search leaves room for other text in the file, while still requiring the
        // keys in the order they were set, with the SetInts pair after the earlier key.
        EXPECT_NE(Read(path).find("SoundEnabled=0\nWindowWidth=432\nWindowHeight=768\n"), std::string::npos) << Read(path);
    }
    SettingsFile again(trace, path.string());
    EXPECT_EQ(again.GetInt("SoundEnabled", 1), 0);
    EXPECT_EQ(again.GetInt("WindowHeight"), 768);
    // One event per key written: one from SetInt and two from SetInts. Lookups and reopening the
    // file add none. The assertion is fatal because the next lines index into the list.
    ASSERT_EQ(trace.Events().size(), 3u);
    EXPECT_EQ(trace.Events()[0]["type"], "prefs");
    EXPECT_EQ(trace.Events()[0]["key"], "SoundEnabled");
    EXPECT_EQ(trace.Events()[0]["value"], 0);
    EXPECT_FALSE(std::filesystem::exists(path.string() + "." + std::to_string(::getpid()) + ".new")) << "renamed into place";
}

TEST(SettingsFile, APlayersEditsReadAndLinesThatDoNotAreKeptAndNamed) {
    TempDir dir;
    const std::filesystem::path path = dir / "settings.conf";
    std::ofstream(path) << "# mine\n  Outboxes = off\nSoundEnabled=yes\nHapticEnabled=maybe\nno equals here\nWindowX=-20\n";
    Trace trace;
    LogRecorder log;
    SettingsFile settings(trace, path.string());
    EXPECT_EQ(settings.GetInt("Outboxes", 1), 0);
    EXPECT_EQ(settings.GetInt("SoundEnabled"), 1);
    EXPECT_EQ(settings.GetInt("WindowX"), -20);
    EXPECT_FALSE(settings.HasKey("HapticEnabled"));
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  path.string() + ":4:15: expected Key=value with a whole number or on/off, got \"HapticEnabled=maybe\"; the line is kept and ignored",
                  path.string() + ":5:1: expected Key=value with a whole number or on/off, got \"no equals here\"; the line is kept and ignored"}));
    settings.SetInt("HapticEnabled", 0);
    EXPECT_EQ(Read(path), "# mine\n  Outboxes = off\nSoundEnabled=yes\nHapticEnabled=0\nno equals here\nWindowX=-20\n")
        << "the game's own change replaces the line that did not read";
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 2u) << "reported once";
}

TEST(SettingsFile, TwoGamesKeepEachOthersChanges) {
    TempDir dir;
    const std::string path = (dir / "settings.conf").string();
    Trace trace;
    // Both objects exist before either one writes, so the second save has to keep a key that the
    // first object put in the file in the meantime.
    SettingsFile first(trace, path), second(trace, path);
    first.SetInt("SoundEnabled", 0);
    second.SetInt("HapticEnabled", 0);
    SettingsFile next(trace, path);
    EXPECT_EQ(next.GetInt("SoundEnabled", 1), 0);
    EXPECT_EQ(next.GetInt("HapticEnabled", 1), 0);
}

TEST(SettingsFile, AFileThatCannotBeWrittenHoldsTheChangeForTheRunWithOneWarning) {
    TempDir dir;
    const std::filesystem::path path = dir / "settings.conf";
    // A directory at this path makes the write fail whatever the user's permissions are.
    std::filesystem::create_directory(path); // a folder where the file should be
    Trace trace;
    LogRecorder log;
    SettingsFile settings(trace, path.string());
    EXPECT_FALSE(settings.SetInt("SoundEnabled", 0));
    EXPECT_FALSE(settings.SetInt("SoundEnabled", 1));
    EXPECT_EQ(settings.GetInt("SoundEnabled"), 1);
    EXPECT_EQ(log.Problems(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "nothing of it is replaced";

    SettingsFile memory(trace, ":memory:");
    // False here means the value was not stored in a file; the next line shows that it still holds
    // for this object.
    EXPECT_FALSE(memory.SetInt("SoundEnabled", 0));
    EXPECT_EQ(memory.GetInt("SoundEnabled", 1), 0);
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
    EXPECT_EQ(log.Problems(), 1u) << "memory is no fault";
}

} // namespace
} // namespace kb
