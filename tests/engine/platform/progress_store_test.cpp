/*
 * Opens saves that are sound, damaged, foreign, newer, unwritable or locked, and checks what is
 * logged, what the game can still read and what happens to the bytes on disk. Many tests build the
 * file with a short-lived store whose closing brace writes it out, disturb it through a plain
 * SQLite connection, a file call or a child process, and then open a new store on the same path. A
 * LogRecorder created after the setup counts only what the later opening says. Where two writers
 * meet, pipes, locks and short timeouts fix the order of events.
 */
#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"
#include "engine/platform/store_file.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/scoped_env.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <thread>
#include <functional>
#include <string>

namespace kb {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Runs SQL on a file with a plain connection of its own, as another program would.
void RawExec(const fs::path& file, const std::string& sql) {
    // SQLite can hand back a connection even when opening fails, and it allocates the error text
    // itself, which is why that text goes back through sqlite3_free; freeing a null pointer there
    // does nothing.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Finds the save that a store moved aside, by its name prefix, and returns an empty string when
// there is none. A moved write-ahead log carries the same prefix, so names with -wal are passed
// over to get the database itself. Tests use the empty result as proof that nothing was moved.
std::string BrokenCopy(const TempDir& dir) {
    for (const std::string& name : dir.Entries())
        if (name.rfind("progress.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos) return name;
    return {};
}

// ---- reads and writes ------------------------------------------------------

struct StoreStep {
    // One row of a script run against a single store. The action comes first, then has and get
    // give what HasKey and GetInt must answer for the key, so a row also depends on the rows
    // before it.
    const char* what;
    std::function<void(ProgressStore&)> act; // may be empty: only check
    std::string key;
    int defaultValue;
    bool has;
    int get;
};

// The order matters because values carry over. Coins goes 5, then -3, and is still -3 after the
// hostile key; it is then deleted, reads its default 11, and is set again to 12. Level is left at
// INT_MIN and must still hold that after the deletes. Inserting or moving a row can change what
// later rows should expect.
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

// The parameter is true for a store on a file and false for one in memory; both must give the same
// answers to the same script.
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
        // Presence is checked apart from the value, since a stored 0 and an absent key with
        // default 0 read the same through GetInt.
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
    // The byte 0xff occurs nowhere in valid UTF-8, so the key is refused although its first five
    // letters match a good one.
    const std::string bad = "Coins\xff";
    store.SetInt(bad, 3);
    EXPECT_FALSE(store.HasKey(bad));
    EXPECT_EQ(store.GetInt(bad, 8), 8);
    store.DeleteKey(bad);
    // One error for each of the four calls above: the set, the presence check, the read and the
    // delete. The reads still answer as for an absent key, so the caller gets its default 8.
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 4u);
    // A refused write changes nothing, so it must not appear in the trace either.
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
    // Five calls give three events: the two sets and the delete are traced, the read and the
    // presence check are not.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (nlohmann::json{{"frame", 4}, {"time", 0.5}, {"type", "prefs"}, {"key", "Coins"}, {"value", 30}}));
    EXPECT_EQ(events[1]["key"], "Level");
    EXPECT_EQ(events[1]["value"], 2);
    EXPECT_EQ(events[2]["key"], "Coins");
    // A delete is told apart from a set by its null value; a stored zero would be traced as the
    // number 0.
    EXPECT_TRUE(events[2]["value"].is_null());
}

TEST(ProgressStore, ValuesSurviveReopening) {
    TempDir dir;
    Trace trace;
    LogRecorder log;
    const std::string path = (dir / "saves" / "deeper" / "progress.db").string(); // folders are made
    {
        // The store closes at the end of this block, so the second one has to get its values from
        // the file and not from anything the first still holds.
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
    // Both environment variables and the working folder point into the same empty folder, so a
    // file made through the default path or through a relative name would show up in the listing
    // at the end.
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
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder is removed and before other tests run.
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
    // HOME now names a folder inside the test's own, so the fallback path can be predicted. With
    // the data home unset, empty or relative, the path must come from HOME: a relative one would
    // otherwise depend on where the game was started.
    ScopedEnv home("HOME", (dir / "home").string());
    for (std::optional<std::string> unusable : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("relative/data")}) {
        ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(ProgressStore::DefaultPath(), (dir / "home" / ".local" / "share" / "kickback" / "progress.db").string());
    }
}

// ---- files that are not a store -------------------------------------------

struct BrokenFile {
    // A named way to put a file at the given path. The broken files and the foreign ones share
    // this type, and the suite a case is listed in decides whether it must be moved aside or left
    // in place.
    const char* name;
    std::function<void(const fs::path&)> make;
};

// A save file made by the case, and its bytes as made.
class StoreFileCase : public ::testing::TestWithParam<BrokenFile> {
protected:
    // The bytes are read only after make has finished and closed its connections, so a later
    // comparison shows what the store did and not what the setup did.
    void SetUp() override {
        GetParam().make(file);
        original = TempDir::ReadFile(file);
    }

    TempDir dir;
    const fs::path file = dir / "progress.db";
    std::string original;
};

class ProgressStoreBrokenFiles : public StoreFileCase {};

TEST_P(ProgressStoreBrokenFiles, AreMovedAsideAndAFreshStoreStarts) {
    Trace trace;
    {
        LogRecorder log;
        ProgressStore store(trace, file.string());
        // Exactly one warning and no error: losing a damaged save is reported once, and the run
        // goes on with a store that saves.
        ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("moved it aside"), std::string::npos);
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 0u);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("Coins"));
        store.SetInt("Coins", 21);
    }
    const std::string aside = BrokenCopy(dir);
    ASSERT_FALSE(aside.empty()) << "no broken copy among the files";
    // The damaged bytes are kept under the new name exactly as they were, so they stay available
    // for recovery.
    EXPECT_EQ(TempDir::ReadFile(dir / aside), original);

    // The second opening must be silent. A warning here would mean that the fresh store left
    // behind something that is itself taken for broken.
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
                       // A fixed pattern gives the same 5000 bytes on each run, starting 13, 151,
                       // and it does not begin with SQLite's header text.
                       for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
                       TempDir::WriteFile(f, bytes);
                   }},
        BrokenFile{"ZeroLength", [](const fs::path& f) { TempDir::WriteFile(f, ""); }},
        BrokenFile{"SqliteHeaderThenGarbage",
                   [](const fs::path& f) { TempDir::WriteFile(f, "SQLite format 3\0"s + std::string(8000, '\x5a')); }},
        BrokenFile{"Truncated",
                   [](const fs::path& f) {
                       {
                           // The store is closed before the file is cut. Halving it leaves
                           // SQLite's header at the front but removes the pages behind it, so the
                           // damage shows only when the content is examined, not from the first
                           // bytes.
                           Trace trace;
                           ProgressStore store(trace, f.string());
                           for (int i = 0; i < 400; ++i) store.SetInt("key_" + std::to_string(i), i);
                       }
                       fs::resize_file(f, fs::file_size(f) / 2);
                       // The first store leaves its lock file beside the save; removing it means
                       // that the test starts with the damaged save alone.
                       fs::remove(f.string() + ".lock");
                   }},
        BrokenFile{"OurMarkOnOtherTables",
                   [](const fs::path& f) {
                       // The mark says that the file is a store of this game while its tables say
                       // otherwise. The mark decides whose file it is, so this one is moved aside,
                       // unlike the unmarked databases in the foreign cases below.
                       RawExec(f, "PRAGMA application_id = " + std::to_string(kStoreApplicationId) +
                                      "; CREATE TABLE scores (name TEXT, points INTEGER);");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A save path that names another program's database (a sound SQLite file
// without our mark): moving it aside would take it from that program.
class ProgressStoreForeignFiles : public StoreFileCase {};

// Follows the same steps as the broken files up to the opening, but expects the opposite on disk:
// no copy set aside and the same bytes in place. The store still takes writes and reads them back,
// in memory, so the game can be played without saving.
TEST_P(ProgressStoreForeignFiles, AreLeftAsTheyAreAndTheRunKeepsProgressInMemory) {
    Trace trace;
    LogRecorder log;
    ProgressStore store(trace, file.string());
    ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("another program's database"), std::string::npos) << log.Lines(LogLevel::Warning)[0];
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("Coins"));
    store.SetInt("Coins", 21);
    EXPECT_EQ(store.GetInt("Coins"), 21);
    EXPECT_TRUE(BrokenCopy(dir).empty());
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, ProgressStoreForeignFiles,
    ::testing::Values(
        BrokenFile{"AnotherProgramsDatabase",
                   [](const fs::path& f) {
                       RawExec(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
                   }},
        BrokenFile{"AnotherProgramsMark", [](const fs::path& f) { RawExec(f, "PRAGMA application_id = 1234; CREATE TABLE t (x);"); }},
        BrokenFile{"LookalikeTableWithoutOurMark",
                   [](const fs::path& f) {
                       // The table has the name and key that the store uses, yet without the
                       // application id it counts as someone else's. Recognising a save by its
                       // table would be too weak a test of ownership.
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
    // Changing only the schema version imitates a save written by a later game: the mark and the
    // tables are still right, so the file is neither broken nor foreign. The bytes are captured
    // afterwards because this statement itself rewrites part of the file.
    RawExec(file, "PRAGMA user_version = 2;");
    const std::string original = TempDir::ReadFile(file);
    LogRecorder log;
    ProgressStore store(trace, file.string());
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Coins"), 40); // still readable in memory
    // The new value lives only in this run; the comparison at the end shows that 41 did not reach
    // the file.
    store.SetInt("Coins", 41);
    EXPECT_EQ(store.GetInt("Coins"), 41);
    EXPECT_TRUE(BrokenCopy(dir).empty());
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

// ---- paths that are not a file ---------------------------------------------

struct NotAFile {
    // A path that exists as something other than a regular file. make builds it and returns the
    // path to open, and untouched tells afterwards whether the same kind of thing is still there.
    const char* name;
    std::function<fs::path(const TempDir&)> make; // returns the path given as the save
    std::function<bool(const fs::path&)> untouched;
};

class ProgressStoreNotAFile : public ::testing::TestWithParam<NotAFile> {};

TEST_P(ProgressStoreNotAFile, IsRefusedBeforeAnythingOpensOrMovesIt) {
    TempDir dir;
    const fs::path path = GetParam().make(dir);
    Trace trace;
    LogRecorder log;
    {
        ProgressStore store(trace, path.string());
        ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("progress is kept in memory"), std::string::npos);
        EXPECT_FALSE(store.IsPersistent());
        store.SetInt("Coins", 2);
        EXPECT_EQ(store.GetInt("Coins"), 2);
    }
    // Checked after the store has closed, so that anything done during closing counts too.
    EXPECT_TRUE(GetParam().untouched(path));
    EXPECT_TRUE(BrokenCopy(dir).empty());
    // These are the names SQLite gives its own side files, and the suffix .new. Finding one would
    // mean that the path was opened as a database, or that a new store was being made beside it,
    // before the refusal.
    for (const char* suffix : {"-wal", "-shm", "-journal", ".new"})
        EXPECT_FALSE(fs::exists(path.string() + suffix)) << suffix;
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, ProgressStoreNotAFile,
    ::testing::Values(
        NotAFile{"DevNull", [](const TempDir&) { return fs::path("/dev/null"); },
                 [](const fs::path& p) { return fs::is_character_file(p); }},
        NotAFile{"LinkToDevNull",
                 [](const TempDir& d) {
                     // The type checks follow the link while is_symlink looks at the link itself,
                     // so testing both shows that neither the link nor its target was replaced.
                     fs::create_symlink("/dev/null", d / "progress.db");
                     return d / "progress.db";
                 },
                 [](const fs::path& p) { return fs::is_symlink(p) && fs::is_character_file(p); }},
        NotAFile{"Fifo",
                 [](const TempDir& d) {
                     // Opening a FIFO for reading waits until a writer comes, so a store that did
                     // so before looking at the type could hang here instead of failing.
                     EXPECT_EQ(mkfifo((d / "progress.db").c_str(), 0644), 0);
                     return d / "progress.db";
                 },
                 [](const fs::path& p) { return fs::is_fifo(p); }},
        NotAFile{"DanglingLink",
                 [](const TempDir& d) {
                     // Opening such a link with permission to create would make the file it points
                     // to. The check therefore wants the link still present and its target still
                     // absent.
                     fs::create_symlink(d / "nowhere.db", d / "progress.db");
                     return d / "progress.db";
                 },
                 [](const fs::path& p) { return fs::is_symlink(p) && !fs::exists(p); }},
        NotAFile{"Folder",
                 [](const TempDir& d) {
                     fs::create_directory(d / "progress.db");
                     return d / "progress.db";
                 },
                 [](const fs::path& p) { return fs::is_directory(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- files that can be read but not written --------------------------------

TEST(ProgressStore, ExtraTablesKeepTheProgressAndAreLeftAlone) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string());
        store.SetInts({{"Level", 7}, {"Coins", 350}});
    }
    // Unlike the foreign databases, this file keeps the game's mark and its prefs table; a table
    // added by someone else must not turn it into a broken or foreign file.
    RawExec(file, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
    LogRecorder log;
    {
        ProgressStore store(trace, file.string());
        EXPECT_EQ(log.Problems(), 0u);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("Level"), 7);
        EXPECT_EQ(store.GetInt("Coins"), 350);
        // Writing once more shows that the file is not merely readable with the extra table in it;
        // the last store in this test must find Level 8.
        store.SetInt("Level", 8);
    }
    EXPECT_TRUE(BrokenCopy(dir).empty());
    // A plain connection reads the note back, since the store offers no way to see tables other
    // than its own.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT text FROM notes", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "mine");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ProgressStore again(trace, file.string());
    EXPECT_EQ(again.GetInt("Level"), 8);
}

// Opens the store in a child process under `limits` and reports what it
// shows: -1 when it did not open read-only, else the stored Level.
struct ChildView {
    // The defaults match the answer the parent starts with, so a child that ends before reporting
    // looks like one that failed to open read-only.
    bool readOnly = false;
    int level = -1;
};

// The limits change the user or the file size limit of a whole process and may be impossible to
// undo, so they are applied in a child that ends afterwards. The answer returns through a pipe as
// two integers: 1 or 0 for read-only, then the Level read after the child's own write.
ChildView OpenInChild(const fs::path& file, const std::function<void()>& limits) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        limits();
        Trace trace;
        ProgressStore store(trace, file.string());
        store.SetInt("Level", 99); // shown, never saved
        int answer[2] = {store.IsReadOnly() && !store.IsPersistent() ? 1 : 0, store.GetInt("Level")};
        // _exit leaves at once, without running destructors or the exit handlers inherited from
        // the test program, so the child cannot report test results of its own.
        _exit(write(report[1], answer, sizeof answer) == static_cast<ssize_t>(sizeof answer) ? 0 : 1);
    }
    // The parent closes its copy of the write end first. If the child dies without answering, the
    // read then sees the end of the pipe and fails the check instead of waiting forever.
    close(report[1]);
    int answer[2] = {0, -1};
    EXPECT_EQ(read(report[0], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return ChildView{answer[0] == 1, answer[1]};
}

// A plain user's view of a folder: root ignores permissions, so the child
// gives them up first.
void BecomeNobody() {
    // The group is given up before the user, because a process that is no longer root may not
    // change its group. If either call fails, the child exits before it reports anything, and the
    // parent's read fails.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(7);
}

// prepare changes the folder in the parent, before the bytes are captured; limits act only on the
// child. A case may need just one of them and leave the other empty.
struct ReadOnlyPlace {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    std::function<void()> limits; // in the child, before it opens the store
};

class ProgressStoreReadOnly : public ::testing::TestWithParam<ReadOnlyPlace> {};

TEST_P(ProgressStoreReadOnly, ShowsTheStoredProgressAndLeavesTheFileAlone) {
    TempDir dir;
    const fs::path saves = dir / "saves";
    const fs::path file = saves / "progress.db";
    {
        Trace trace;
        ProgressStore store(trace, file.string());
        store.SetInts({{"Level", 5}, {"Coins", 250}});
    }
    // Without the lock file, the child meets a folder in which it would have to create one, as
    // with a save copied to a place where it cannot write.
    fs::remove(file.string() + ".lock");
    GetParam().prepare(dir);
    const std::string original = TempDir::ReadFile(file);

    ChildView view = OpenInChild(file, GetParam().limits);
    EXPECT_TRUE(view.readOnly);
    EXPECT_EQ(view.level, 99); // the run's own writes are seen in the run
    // The folder is made writable again before the last store opens in it, and so that the
    // temporary folder can be cleaned up.
    fs::permissions(saves, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                               fs::perms::group_exec | fs::perms::others_exec);
    EXPECT_EQ(TempDir::ReadFile(file), original);
    for (const auto& entry : fs::directory_iterator(saves)) {
        const std::string name = entry.path().filename();
        EXPECT_TRUE(name.find(".broken-") == std::string::npos && name.find(".new") == std::string::npos) << name;
    }
    Trace trace;
    ProgressStore store(trace, file.string());
    // The child set Level to 99 in its own run; reading 5 here shows that the value stayed there
    // and did not reach the file.
    EXPECT_EQ(store.GetInt("Level"), 5);
}

// The warning says what is in the way, and does not contradict itself.
TEST(ProgressStore, ACompanionInTheWayIsNamedAndTheProgressShown) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string());
        store.SetInt("Level", 5);
    }
    // A folder under the log's name keeps SQLite from opening its write-ahead log, while the
    // database file beside it stays readable.
    fs::create_directory(file.string() + "-wal");
    LogRecorder log;
    ProgressStore store(trace, file.string());
    ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    const std::string warning = log.Lines(LogLevel::Warning)[0];
    EXPECT_NE(warning.find("its companion progress.db-wal: it is a folder, not a file; the stored progress is shown"), std::string::npos) << warning;
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(store.GetInt("Level"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, ProgressStoreReadOnly,
    ::testing::Values(
        ReadOnlyPlace{"ReadOnlyFolder",
                      [](const TempDir& d) {
                          // The child may run as another user and has to pass through the
                          // temporary folder to reach saves, so that outer folder is opened to
                          // everyone while saves and the database lose their write permission.
                          fs::permissions(d.Path(), fs::perms::all);
                          fs::permissions(d / "saves", fs::perms::owner_read | fs::perms::owner_exec |
                                                           fs::perms::group_read | fs::perms::group_exec |
                                                           fs::perms::others_read | fs::perms::others_exec);
                          fs::permissions(d / "saves" / "progress.db", fs::perms::owner_read |
                                                                           fs::perms::group_read |
                                                                           fs::perms::others_read);
                      },
                      BecomeNobody},
        // A companion in the way: SQLite cannot open its log.
        ReadOnlyPlace{"LogIsAFolder", [](const TempDir& d) { fs::create_directory(d / "saves" / "progress.db-wal"); }, [] {}},
        // Opening a pipe blocks until someone writes to it: SQLite must not
        // look for a hot journal there.
        ReadOnlyPlace{"JournalIsAPipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "saves" / "progress.db-journal").c_str(), 0600), 0); }, [] {}},
        // A full disk: the WAL and its index cannot grow past zero bytes.
        ReadOnlyPlace{"FullDisk", [](const TempDir&) {},
                      [] {
                          // Growing a file past the limit normally raises SIGXFSZ, which ends the
                          // process. With the signal ignored the write fails with an error
                          // instead, which is how a full disk would look to the store. The limit
                          // covers files and not pipes, so the child can still send its answer.
                          signal(SIGXFSZ, SIG_IGN);
                          struct rlimit limit = {0, 0};
                          setrlimit(RLIMIT_FSIZE, &limit);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- sharing a file --------------------------------------------------------

TEST(ProgressStore, TwoStoresOnOneFileBothSave) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    Trace trace;
    LogRecorder log;
    {
        ProgressStore first(trace, path);
        ProgressStore second(trace, path);
        ASSERT_TRUE(first.IsPersistent());
        ASSERT_TRUE(second.IsPersistent());
        // The two stores write different keys in turn, so a store that saved its whole view of the
        // data, and not just its own change, could put back an old value of the other's key.
        for (int i = 0; i < 50; ++i) {
            first.SetInt("Coins", i);
            second.SetInt("Level", i);
        }
        EXPECT_TRUE(first.Flush(std::chrono::seconds(10)));
        EXPECT_TRUE(second.Flush(std::chrono::seconds(10)));
    }
    EXPECT_EQ(log.Problems(), 0u);
    ProgressStore reopened(trace, path);
    EXPECT_EQ(reopened.GetInt("Coins"), 49);
    EXPECT_EQ(reopened.GetInt("Level"), 49);
}

// Both games start at once, so one opens while the other is still making the
// store (on a loaded machine that takes longer than a busy timeout), then
// both write at once.
TEST(ProgressStore, TwoProcessesWritingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    constexpr int kWrites = 200;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // The fork comes before either process opens the store, since SQLite connections must not be
    // carried across a fork. The child then waits on the pipe until the parent is ready to open as
    // well.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(2);
        Trace trace;
        ProgressStore store(trace, path);
        for (int i = 0; i < kWrites; ++i) store.SetInt("child_" + std::to_string(i), i);
        // The exit code carries the child's verdict: 0 when it could save and its writes were
        // committed in time, 3 when not. A child that never got the start byte exits with 2.
        _exit(store.IsPersistent() && store.Flush(std::chrono::seconds(30)) ? 0 : 3);
    }
    Trace trace;
    LogRecorder log;
    // The byte is sent just before the parent opens its own store, so the two openings overlap.
    ASSERT_EQ(write(go[1], "x", 1), 1);
    ProgressStore store(trace, path);
    for (int i = 0; i < kWrites; ++i) store.SetInt("parent_" + std::to_string(i), -i);
    EXPECT_TRUE(store.Flush(std::chrono::seconds(30)));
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
        // The defaults cannot pass for stored values: the child writes 0 to 199, so -1 means a
        // lost key, and the parent writes 0 down to -199, so 1 means the same.
        EXPECT_EQ(reopened.GetInt("child_" + std::to_string(i), -1), i);
        EXPECT_EQ(reopened.GetInt("parent_" + std::to_string(i), 1), -i);
    }
}

// Two processes that both opened the store before either wrote: each adds
// to the coins and raises the level, and both changes are in the file.
TEST(ProgressStore, TwoProcessesChangingOneValueKeepBothChanges) {
    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    {
        Trace trace;
        ProgressStore store(trace, path);
        store.SetInts({{"Level", 3}, {"Coins", 100}});
        ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
    }
    // One pipe tells the parent that the child has opened the store, the other tells the child to
    // go on. Together they make sure that both have read the old values before either changes
    // them.
    int opened[2], go[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Trace trace;
        ProgressStore store(trace, path);
        char byte = 'o';
        if (write(opened[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
        store.Change({{"Level", 5, StoreChange::Op::AtLeast}, {"Coins", 50, StoreChange::Op::Add}});
        // 150 is 100 plus the child's own 50: it does not see the parent's 30 in this run. The
        // Flush then has to bring its change into a file that the parent may already have altered.
        _exit(store.GetInt("Coins") == 150 && store.Flush(std::chrono::seconds(30)) ? 0 : 3);
    }
    Trace trace;
    ProgressStore store(trace, path);
    char byte = 0;
    ASSERT_EQ(read(opened[0], &byte, 1), 1); // both have read Level 3, Coins 100
    store.Change({{"Level", 4, StoreChange::Op::AtLeast}, {"Coins", 30, StoreChange::Op::Add}});
    ASSERT_EQ(write(go[1], "x", 1), 1);
    EXPECT_TRUE(store.Flush(std::chrono::seconds(30)));
    EXPECT_EQ(store.GetInt("Coins"), 130); // what this game knows: its own change
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {opened[0], opened[1], go[0], go[1]}) close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ProgressStore reopened(trace, path);
    // Both additions apply to what the file holds, so 100 + 50 + 30 gives 180 in either order;
    // writing back a total would have left 150 or 130. Level is raised to at least 5 and at least
    // 4, starting from 3, which ends at 5 whichever comes first.
    EXPECT_EQ(reopened.GetInt("Coins"), 180);
    EXPECT_EQ(reopened.GetInt("Level"), 5);
}

// Each case is checked twice, because the result is worked out once for this run's reads and must
// come out the same in the file. In the last case -20 is raised to 0 and then becomes 5; in the
// other order it would be -15 and then 0.
TEST(ProgressStore, ChangesSaturateAndApplyInOrder) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        std::vector<StoreChange> changes;
        int expected;
    };
    const Case cases[] = {
        {"an add to nothing starts at 0", std::nullopt, {{"k", 7, StoreChange::Op::Add}}, 7},
        {"an add stops at the top", INT_MAX - 1, {{"k", 5, StoreChange::Op::Add}}, INT_MAX},
        {"an add stops at the bottom", INT_MIN + 1, {{"k", -5, StoreChange::Op::Add}}, INT_MIN},
        {"a raise never lowers", 9, {{"k", 4, StoreChange::Op::AtLeast}}, 9},
        {"a raise of nothing sets", std::nullopt, {{"k", 4, StoreChange::Op::AtLeast}}, 4},
        {"in order: raised to 0, then added", -20, {{"k", 0, StoreChange::Op::AtLeast}, {"k", 5, StoreChange::Op::Add}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = (dir / "progress.db").string();
        Trace trace;
        {
            ProgressStore store(trace, path);
            // Without a stored value the key stays absent, which the cases starting from nothing
            // need; storing 0 would be a different start.
            if (c.stored) store.SetInt("k", *c.stored);
            store.Change(c.changes);
            EXPECT_EQ(store.GetInt("k"), c.expected); // as this game reads it
            ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
        }
        ProgressStore reopened(trace, path);
        EXPECT_EQ(reopened.GetInt("k"), c.expected); // as the file holds it
    }
}

// Another connection holding the write lock, as a second game mid-commit would.
class WriteLock {
public:
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
    // file is locked as soon as the constructor returns.
    explicit WriteLock(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { Release(); }
    // May be called more than once: the cleared pointer makes the second call, from the
    // destructor, do nothing.
    void Release() {
        if (!db_) return;
        EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Short waits let the tests pass through a busy timeout, a notice and a bounded close in a
// fraction of a second. The wait for opening keeps its default, which the test with locks met
// while opening relies on.
ProgressStoreSettings QuickSettings() {
    ProgressStoreSettings settings;
    settings.busyTimeout = std::chrono::milliseconds(20);
    settings.noticeAfter = std::chrono::milliseconds(50);
    settings.exitWait = std::chrono::milliseconds(200);
    return settings;
}

// Polls once a millisecond, as frames would, until `done` or ten seconds.
bool PollUntil(ProgressStore& store, const std::function<bool()>& done) {
    // The condition is tested before the first Poll, so a state already reached returns at once,
    // and it is asked again at the end so that the last Poll counts.
    for (int i = 0; i < 10'000 && !done(); ++i) {
        store.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(ProgressStore, AWriteLockHeldByAnotherGameIsWaitedOutAndTheWinLands) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    ProgressStore store(trace, file.string(), QuickSettings());
    store.SetInt("Level", 6);
    // Level 6 is committed before the lock is taken, so the opening and the first write are out of
    // the way and only the next change meets the lock.
    ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));

    WriteLock other(file);
    store.SetInts({{"Level", 7}, {"Coins", 50}});
    EXPECT_EQ(store.GetInt("Level"), 7); // the game sees its win at once
    // The other connection holds the lock for longer than these 100 ms, so Flush has to give up
    // and say that the change is not committed. The change stays queued and is written after the
    // release.
    EXPECT_FALSE(store.Flush(std::chrono::milliseconds(100)));
    ASSERT_TRUE(PollUntil(store, [&] { return store.SavingFails(); }));
    EXPECT_TRUE(store.IsPersistent()); // still trying the file
    ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Warning)[0].find("still trying"), std::string::npos);

    other.Release();
    EXPECT_TRUE(store.Flush(std::chrono::seconds(10)));
    ASSERT_TRUE(PollUntil(store, [&] { return !store.SavingFails(); }));
    // The writes themselves are traced as well, so the store's own events are picked out. There is
    // one when saving starts to fail, with a reason, and one when it works again, however many
    // attempts lay between.
    std::vector<nlohmann::json> notices;
    for (const auto& e : trace.Events())
        if (e["type"] == "store") notices.push_back(e);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0]["saving"], false);
    EXPECT_FALSE(notices[0]["reason"].get<std::string>().empty());
    EXPECT_EQ(notices[1]["saving"], true);

    ProgressStore reopened(trace, file.string());
    EXPECT_EQ(reopened.GetInt("Level"), 7);
    EXPECT_EQ(reopened.GetInt("Coins"), 50);
}

// Another game in the middle of opening the file holds its open lock.
class OpenLock {
public:
    // flock belongs to the open file description and not to the process, so this descriptor blocks
    // the store's own although both are in one program.
    explicit OpenLock(const fs::path& file) : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~OpenLock() { Release(); }
    void Release() {
        // Closing the descriptor gives up the lock, as no copy of it exists; setting it to -1
        // makes a later call harmless.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Opening meets locks for longer than one busy timeout (here 20 ms) and
// waits them out within the open wait (3 s) instead of showing the file
// read-only for the whole run. Each lock is let go 100 ms after the opening
// began, five busy timeouts later.
TEST(ProgressStore, LocksMetWhileOpeningAreWaitedOutAndTheStoreSaves) {
    for (const bool sqliteLock : {false, true}) {
        SCOPED_TRACE(sqliteLock ? "a connection in exclusive mode" : "another game's open lock");
        TempDir dir;
        const fs::path file = dir / "progress.db";
        Trace trace;
        {
            ProgressStore first(trace, file.string());
            first.SetInt("Level", 3);
        }
        OpenLock opening(file);
        sqlite3* other = nullptr;
        // For the second case the open lock is dropped at once and replaced by a connection that
        // keeps other users out of the database itself, so the wait happens at a later step of the
        // opening.
        if (sqliteLock) {
            opening.Release();
            ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs;", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
        }
        // The store's constructor blocks until the lock is gone, so the release has to come from a
        // second thread that is started before it.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            opening.Release();
            if (other) {
                // In exclusive locking mode a connection keeps its locks after the commit, so
                // closing it is what lets the store in.
                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            }
        });
        LogRecorder log;
        ProgressStore store(trace, file.string(), QuickSettings());
        // Joined before the checks, so the thread is finished while the lock and the connection it
        // refers to still exist, even if a check fails.
        release.join();
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(log.Problems(), 0u);
        EXPECT_EQ(store.GetInt("Level"), 3);
        store.SetInt("Level", 4);
        EXPECT_TRUE(store.Flush(std::chrono::seconds(10)));
    }
}

TEST(ProgressStore, ClosingWaitsABoundedTimeAndSaysWhatWasLost) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string(), QuickSettings());
        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Flush(std::chrono::seconds(10)));
    }
    // Taken after the first store has closed, so Level 1 is in the file and only the second
    // store's write is blocked.
    WriteLock other(file);
    LogRecorder log;
    {
        ProgressStore store(trace, file.string(), QuickSettings());
        store.SetInt("Level", 2);
    } // returns although the lock is still held
    // The close waits up to the 200 ms of exitWait and then gives the write up, which is logged as
    // an error because progress is lost. Level must still be 1 afterwards.
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("could not be saved"), std::string::npos);
    other.Release();
    ProgressStore reopened(trace, file.string());
    EXPECT_EQ(reopened.GetInt("Level"), 1);
}

TEST(ProgressStore, PendingWritesAreFlushedWhenTheStoreCloses) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string());
        // No Flush follows, so the destructor has to write whatever is still queued. The last of
        // the hundred changes sets Level 100 and Coins 1000, and those are the values expected
        // after reopening.
        for (int i = 1; i <= 100; ++i) store.SetInts({{"Level", i}, {"Coins", 10 * i}});
    }
    ProgressStore reopened(trace, file.string());
    EXPECT_EQ(reopened.GetInt("Level"), 100);
    EXPECT_EQ(reopened.GetInt("Coins"), 1000);
}

TEST(ProgressStore, AFileLockedForReadingIsShownReadOnlyAndStaysUntouched) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    Trace trace;
    {
        ProgressStore store(trace, file.string());
        store.SetInt("Level", 2);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The other connection has changed Level to 3 but not committed it, so 2 is still the valid
    // value and the store must not show the 3.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "UPDATE prefs SET value = 3 WHERE key = 'Level';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ProgressStoreSettings settings;
    settings.busyTimeout = std::chrono::milliseconds(20);
    // With a busy timeout of 20 ms the opening can try several times within this wait before it
    // settles for showing the file read-only.
    settings.openWait = std::chrono::milliseconds(100); // the lock outlasts it
    LogRecorder log;
    {
        ProgressStore store(trace, file.string(), settings);
        EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("Level"), 2); // what was committed before the lock
        store.SetInt("Coins", 1);
        EXPECT_EQ(store.GetInt("Coins"), 1);
    }
    // A file that is merely locked is sound, so it must not be treated as broken and moved away
    // from the connection using it.
    EXPECT_TRUE(BrokenCopy(dir).empty());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ProgressStore reopened(trace, file.string());
    EXPECT_TRUE(reopened.IsPersistent());
    // Once the other connection commits and closes, its value 3 is what a new store finds, and
    // that store can save again.
    EXPECT_EQ(reopened.GetInt("Level"), 3);
}

} // namespace
} // namespace kb
