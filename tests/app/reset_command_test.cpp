/*
 * Checks how saved progress is removed, by calling ResetProgress with string streams for the
 * answer and the printed text, and by running the binary's reset command. StoreWithProgress plays
 * a winning replay to get a store with something to lose, and the tests then look at the exit
 * code, the words printed and what is still on disk. A declined question returns 0 just like a
 * completed reset, while a refused path returns 1, so the code alone does not tell whether the
 * store was kept.
 */
#include "app/reset_command.h"
#include "app/game_run.h"
#include "engine/platform/store_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace kb {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function that returns void; after a failure the
// caller still gets the path.
std::filesystem::path StoreWithProgress() {
    std::filesystem::path store = test::TestTempFile("progress.db");
    std::filesystem::remove(store);
    // A real store: a run that wins the first level and keeps it.
    const std::string replay = (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "replays" / "level-01-win.txt").string();
    test::GameRun run = test::RunGame("--headless --save " + store.string() + " --seed 1 --dt 0.0166667 --frames 3700 --input " + replay);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(store));
    return store;
}

TEST(ResetCommand, AsksFirstAndKeepsTheProgressUnlessTold) {
    const std::filesystem::path store = StoreWithProgress();
    // The last answer is empty input, an end of file without even a newline. The four answers
    // share one store, so each pass also shows that the one before removed nothing.
    for (const char* answer : {"n\n", "\n", "later\n", ""}) {
        std::istringstream in(answer);
        std::ostringstream out;
        EXPECT_EQ(ResetProgress(store, false, in, out), 0);
        EXPECT_NE(out.str().find("Start again from level 1?"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(store)) << "answer " << answer;
    }
    std::istringstream yes("Y\n");
    std::ostringstream out;
    EXPECT_EQ(ResetProgress(store, false, yes, out), 0);
    EXPECT_FALSE(std::filesystem::exists(store));
}

// "--save /dev/full" once removed the device: only a store's own files go.
TEST(ResetCommand, RemovesNothingThatIsNotAStoresFile) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes `store` (and maybe a companion)
        const char* said;
    };
    const Case cases[] = {
        {"a pipe, as a device would be", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); }, "a link to nothing"},
        {"a store whose WAL is a folder",
         [](const fs::path& p) {
             // The main file is plain text and no database, yet the case expects the folder beside
             // it to be named.
             std::ofstream(p) << "progress";
             fs::create_directory(p.string() + "-wal");
         },
         "a folder"},
        // --save naming another program's file by mistake.
        {"another program's database",
         [](const fs::path& p) {
             // Creating a table makes SQLite write a real database file, so the refusal has to
             // come from what the database holds, not from its format.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('a');", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         },
         "another program's database"},
        {"a file that is no database", [](const fs::path& p) { std::ofstream(p) << "my notes\n"; }, "not an SQLite file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = test::TestTempFile("reset-refuses");
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path store = dir / "progress.db";
        c.make(store);
        std::istringstream in;
        std::ostringstream out;
        // Passing true skips the question; the refusal has to hold even then.
        EXPECT_EQ(ResetProgress(store, true, in, out), 1);
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("nothing was removed"), std::string::npos) << out.str();
        std::error_code ec;
        // symlink_status looks at the link itself. Following it would report the link to nothing
        // as missing although it is still there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(store, ec))) << "the path is still there";
    }
}

// The binary: `reset --yes` asks nothing, and the next run builds the first level again.
// The settings (haptics switched off here) are kept.
TEST(ResetCommand, ResetYesStartsTheNextGameFromTheFirstLevel) {
    const std::filesystem::path store = StoreWithProgress();
    const std::filesystem::path script = test::TestTempFile("haptics-off.txt");
    std::ofstream(script) << "110 tap HapticButton\n";
    test::GameRun before = test::RunGame("--headless --save " + store.string() + " --frames 120 --input " + script.string());
    ASSERT_FALSE(before.Of("level").empty());
    EXPECT_NE(before.Of("level").front(), R"({"name":"Tutorial0"})") << "the win was kept";
    EXPECT_EQ(before.Of("prefs"), (std::vector<std::string>{R"({"key":"HapticEnabled","value":0})"}));
    // The lock file outlives the run, which gives the check after the reset something to prove.
    EXPECT_TRUE(std::filesystem::exists(StoreFile::LockFile(store)));
    // With empty input a question would meet the end of file rather than wait for a key, and its
    // text would break the exact comparison below.
    test::ProcessResult reset = test::RunKickback("reset --yes --save " + store.string() + " < /dev/null");
    EXPECT_EQ(reset.exitCode, 0) << reset.out;
    EXPECT_EQ(reset.out, "Progress removed: the next game starts from level 1 (the settings are kept).\n");
    EXPECT_FALSE(std::filesystem::exists(StoreFile::LockFile(store))) << "reset leaves no file of the store behind";
    test::GameRun after = test::RunGame("--headless --save " + store.string() + " --frames 100");
    EXPECT_EQ(after.Of("level").front(), R"({"name":"Tutorial0"})");
    EXPECT_TRUE(after.Of("haptic").empty()) << "haptics stay off: the level's start pulses nothing";
    EXPECT_EQ(test::RunKickback("reset --yes --save " + store.string()).exitCode, 0) << "nothing to remove is fine";
}

TEST(ResetCommand, AnInMemoryStoreHasNothingToRemove) {
    std::istringstream in;
    std::ostringstream out;
    EXPECT_EQ(ResetProgress(":memory:", false, in, out), 0);
    EXPECT_EQ(out.str(), "--save :memory: keeps no progress between runs: there is nothing to remove.\n");
    EXPECT_FALSE(std::filesystem::exists(":memory:"));
}

} // namespace
} // namespace kb
