#include "engine/platform/progress_store.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/scoped_env.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>

namespace kb {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Runs SQL on a file with a plain connection of its own, as another program would.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string BrokenCopy(const TempDir& dir) {
    for (const std::string& name : dir.Entries())
        if (name.rfind("progress.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos) return name;
    return {};
}

// ---- reads and writes ------------------------------------------------------

struct StoreStep {
    const char* what;
    std::function<void(ProgressStore&)> act; // may be empty: only check
    std::string key;
    int defaultValue;
    bool has;
    int get;
};

const std::vector<StoreStep>& StoreSteps() {
    static const std::vector<StoreStep> steps = {
        {"an absent key reads the default", {}, "Coins", 0, false, 0},
        {"an absent key reads whatever default is given", {}, "Coins", 7, false, 7},
        {"a set value reads back", [](ProgressStore& s) { s.SetInt("Coins", 5); }, "Coins", 0, true, 5},
        {"a second set overwrites", [](ProgressStore& s) { s.SetInt("Coins", -3); }, "Coins", 0, true, -3},
        {"the largest 32-bit value", [](ProgressStore& s) { s.SetInt("Level", INT_MAX); }, "Level", 0, true, INT_MAX},
        {"the smallest 32-bit value", [](ProgressStore& s) { s.SetInt("Level", INT_MIN); }, "Level", 0, true, INT_MIN},
        {"zero is a value, not absence", [](ProgressStore& s) { s.SetInt("HapticEnabled", 0); }, "HapticEnabled", 1,
         true, 0},
        {"keys are case-sensitive", {}, "coins", 1, false, 1},
        {"the empty key is a key", [](ProgressStore& s) { s.SetInt("", 9); }, "", 0, true, 9},
        {"quotes in a key are data", [](ProgressStore& s) { s.SetInt("x'); DROP TABLE prefs; --", 1); },
         "x'); DROP TABLE prefs; --", 0, true, 1},
        {"other keys survive a hostile key", {}, "Coins", 0, true, -3},
        {"a NUL inside a key is part of it", [](ProgressStore& s) { s.SetInt("a\0b"s, 4); }, "a\0b"s, 0, true, 4},
        {"the key before the NUL is another key", {}, "a", 2, false, 2},
        {"a deleted key reads the default", [](ProgressStore& s) { s.DeleteKey("Coins"); }, "Coins", 11, false, 11},
        {"deleting a missing key changes nothing", [](ProgressStore& s) { s.DeleteKey("Nope"); }, "Nope", 0, false, 0},
        {"a delete leaves other keys", {}, "Level", 0, true, INT_MIN},
        {"a deleted key can be set again", [](ProgressStore& s) { s.SetInt("Coins", 12); }, "Coins", 0, true, 12},
    };
    return steps;
}

class ProgressStoreBackends : public ::testing::TestWithParam<bool> {};

TEST_P(ProgressStoreBackends, GetSetHasDeleteTable) {
    TempDir dir;
    Trace trace;
    LogRecorder log;
    ProgressStore store(trace, GetParam() ? (dir / "progress.db").string() : std::string(ProgressStore::kInMemory));
    EXPECT_EQ(store.IsPersistent(), GetParam());
    for (const StoreStep& step : StoreSteps()) {
        SCOPED_TRACE(step.what);
        if (step.act) step.act(store);
        EXPECT_EQ(store.HasKey(step.key), step.has);
        EXPECT_EQ(store.GetInt(step.key, step.defaultValue), step.get);
    }
    EXPECT_EQ(log.Problems(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ProgressStore, ProgressStoreBackends, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(ProgressStore, KeysThatAreNotUtf8AreRefusedWithAnError) {
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    ProgressStore store(trace, std::string(ProgressStore::kInMemory));
    const std::string bad = "Coins\xff";
    store.SetInt(bad, 3);
    EXPECT_FALSE(store.HasKey(bad));
    EXPECT_EQ(store.GetInt(bad, 8), 8);
    store.DeleteKey(bad);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 4u);
    EXPECT_TRUE(trace.Events().empty());
    store.SetInt("Coins", 1); // the store goes on working
    EXPECT_EQ(store.GetInt("Coins"), 1);
}

TEST(ProgressStore, EveryWriteIsTraced) {
    Trace trace;
    trace.OpenMemory();
    trace.SetFrame(4, 0.5);
    ProgressStore store(trace, std::string(ProgressStore::kInMemory));
    store.SetInt("Coins", 30);
    store.GetInt("Coins");
    store.HasKey("Level");
    store.SetInt("Level", 2);
    store.DeleteKey("Coins");
    const auto& events = trace.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (nlohmann::json{{"frame", 4}, {"time", 0.5}, {"type", "prefs"}, {"key", "Coins"}, {"value", 30}}));
    EXPECT_EQ(events[1]["key"], "Level");
    EXPECT_EQ(events[1]["value"], 2);
    EXPECT_EQ(events[2]["key"], "Coins");
    EXPECT_TRUE(events[2]["value"].is_null());
}

TEST(ProgressStore, ValuesSurviveReopening) {
    TempDir dir;
    Trace trace;
    LogRecorder log;
    const std::string path = (dir / "saves" / "deeper" / "progress.db").string(); // folders are made
    {
        ProgressStore store(trace, path);
        store.SetInt("Level", 3);
        store.SetInt("Coins", 250);
        store.SetInt("LvlSave", 1);
        store.DeleteKey("LvlSave");
    }
    ProgressStore again(trace, path);
    EXPECT_TRUE(again.IsPersistent());
    EXPECT_EQ(again.GetInt("Level"), 3);
    EXPECT_EQ(again.GetInt("Coins"), 250);
    EXPECT_FALSE(again.HasKey("LvlSave"));
    EXPECT_EQ(log.Problems(), 0u);
}

TEST(ProgressStore, MemoryStoreLeavesNoFileAnywhere) {
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.Path().string());
    ScopedEnv home("HOME", dir.Path().string());
    fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    {
        Trace trace;
        ProgressStore store(trace, std::string(ProgressStore::kInMemory));
        store.SetInt("Coins", 4);
        EXPECT_EQ(store.GetInt("Coins"), 4);
        EXPECT_FALSE(store.IsPersistent());
    }
    fs::current_path(before);
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(ProgressStore, DefaultPathFollowsTheDataHome) {
    TempDir dir;
    {
        ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
        EXPECT_EQ(ProgressStore::DefaultPath(), (dir / "data" / "kickback" / "progress.db").string());
        Trace trace;
        ProgressStore store(trace, ProgressStore::DefaultPath());
        store.SetInt("Level", 1);
        EXPECT_TRUE(fs::is_regular_file(dir / "data" / "kickback" / "progress.db"));
    }
    ScopedEnv home("HOME", (dir / "home").string());
    for (std::optional<std::string> unusable : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("relative/data")}) {
        ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(ProgressStore::DefaultPath(), (dir / "home" / ".local" / "share" / "kickback" / "progress.db").string());
    }
}

// ---- files that are not a store -------------------------------------------

struct BrokenFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

class ProgressStoreBrokenFiles : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(ProgressStoreBrokenFiles, AreMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    GetParam().make(file);
    const std::string original = TempDir::ReadFile(file);
    Trace trace;
    {
        LogRecorder log;
        ProgressStore store(trace, file.string());
        ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("moved it aside"), std::string::npos);
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 0u);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("Coins"));
        store.SetInt("Coins", 21);
    }
    const std::string aside = BrokenCopy(dir);
    ASSERT_FALSE(aside.empty()) << "no broken copy among the files";
    EXPECT_EQ(TempDir::ReadFile(dir / aside), original);

    LogRecorder log;
    ProgressStore again(trace, file.string());
    EXPECT_EQ(log.Problems(), 0u);
    EXPECT_EQ(again.GetInt("Coins"), 21);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, ProgressStoreBrokenFiles,
    ::testing::Values(
        BrokenFile{"GarbageBytes",
                   [](const fs::path& f) {
                       std::string bytes;
                       for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
                       TempDir::WriteFile(f, bytes);
                   }},
        BrokenFile{"ZeroLength", [](const fs::path& f) { TempDir::WriteFile(f, ""); }},
        BrokenFile{"SqliteHeaderThenGarbage",
                   [](const fs::path& f) { TempDir::WriteFile(f, "SQLite format 3\0"s + std::string(8000, '\x5a')); }},
        BrokenFile{"Truncated",
                   [](const fs::path& f) {
                       {
                           Trace trace;
                           ProgressStore store(trace, f.string());
                           for (int i = 0; i < 400; ++i) store.SetInt("key_" + std::to_string(i), i);
                       }
                       fs::resize_file(f, fs::file_size(f) / 2);
                       fs::remove(f.string() + ".lock");
                   }},
        BrokenFile{"AnotherProgramsDatabase",
                   [](const fs::path& f) {
                       RawExec(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
                   }},
        BrokenFile{"LookalikeTableWithoutOurMark",
                   [](const fs::path& f) {
                       RawExec(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER); "
                                  "INSERT INTO prefs VALUES ('Coins', 5);");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStore, AStoreFromANewerGameIsLeftAlone) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string());
        store.SetInt("Coins", 40);
    }
    RawExec(file, "PRAGMA user_version = 2;");
    const std::string original = TempDir::ReadFile(file);
    LogRecorder log;
    ProgressStore store(trace, file.string());
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Coins"), 40); // still readable in memory
    store.SetInt("Coins", 41);
    EXPECT_EQ(store.GetInt("Coins"), 41);
    EXPECT_TRUE(BrokenCopy(dir).empty());
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

TEST(ProgressStore, AFolderInThePlaceOfTheFileMeansMemory) {
    TempDir dir;
    fs::create_directory(dir / "progress.db");
    Trace trace;
    LogRecorder log;
    ProgressStore store(trace, (dir / "progress.db").string());
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("Coins", 2);
    EXPECT_EQ(store.GetInt("Coins"), 2);
    EXPECT_TRUE(fs::is_directory(dir / "progress.db"));
}

// ---- sharing a file --------------------------------------------------------

TEST(ProgressStore, TwoStoresOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    Trace trace;
    LogRecorder log;
    ProgressStore first(trace, path);
    ProgressStore second(trace, path);
    ASSERT_TRUE(first.IsPersistent());
    ASSERT_TRUE(second.IsPersistent());
    for (int i = 0; i < 50; ++i) {
        first.SetInt("Coins", i);
        EXPECT_EQ(second.GetInt("Coins"), i);
        second.SetInt("Level", i);
        EXPECT_EQ(first.GetInt("Level"), i);
    }
    EXPECT_EQ(log.Problems(), 0u);
}

TEST(ProgressStore, TwoProcessesWritingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    constexpr int kWrites = 200;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(2);
        Trace trace;
        ProgressStore store(trace, path);
        for (int i = 0; i < kWrites; ++i) store.SetInt("child_" + std::to_string(i), i);
        _exit(store.IsPersistent() ? 0 : 3);
    }
    Trace trace;
    LogRecorder log;
    ProgressStore store(trace, path);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    for (int i = 0; i < kWrites; ++i) store.SetInt("parent_" + std::to_string(i), -i);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other game fell back to memory";
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(log.Problems(), 0u);

    ProgressStore reopened(trace, path);
    EXPECT_TRUE(reopened.IsPersistent());
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(reopened.GetInt("child_" + std::to_string(i), -1), i);
        EXPECT_EQ(reopened.GetInt("parent_" + std::to_string(i), 1), -i);
    }
}

TEST(ProgressStore, AWriteLockHeldByAnotherGameMeansMemoryForTheRun) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    trace.OpenMemory();
    ProgressStoreSettings settings;
    settings.busyTimeout = std::chrono::milliseconds(20);
    ProgressStore store(trace, file.string(), settings);
    store.SetInt("Level", 6);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogRecorder log;
    store.SetInt("Coins", 15);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Coins"), 15);
    EXPECT_EQ(store.GetInt("Level"), 6); // what was saved before comes along
    EXPECT_EQ(trace.Events().back()["key"], "Coins");
    store.SetInt("Coins", 16);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u); // warned once
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    ProgressStore reopened(trace, file.string());
    EXPECT_FALSE(reopened.HasKey("Coins"));
    EXPECT_EQ(reopened.GetInt("Level"), 6);
}

TEST(ProgressStore, AFileLockedForReadingMeansMemoryAndStaysUntouched) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string());
        store.SetInt("Level", 2);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "UPDATE prefs SET value = 3 WHERE key = 'Level';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ProgressStoreSettings settings;
    settings.busyTimeout = std::chrono::milliseconds(20);
    LogRecorder log;
    {
        ProgressStore store(trace, file.string(), settings);
        EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
        EXPECT_FALSE(store.IsPersistent());
        store.SetInt("Coins", 1);
        EXPECT_EQ(store.GetInt("Coins"), 1);
    }
    EXPECT_TRUE(BrokenCopy(dir).empty());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ProgressStore reopened(trace, file.string());
    EXPECT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetInt("Level"), 3);
}

} // namespace
} // namespace kb
