// The game's outputs as a careless user or an attacker would name them: a
// refused target is one line and exit 2 before anything runs, with the
// target untouched; a write that fails (a file size limit, a full disk)
// leaves the target as it was, and nothing else in its folder goes.
#include "app/game_run.h"
#include "engine/content/text_file.h"
#include "shipped_replay.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace kb {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) { return ReadTextFile(p).value_or(""); }

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

fs::path FreshDir(const std::string& name) {
    const fs::path dir = test::TestTempFile(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A node like /dev/null's (1, 3) made in the test's own folder; the game must
// neither write it nor remove it. Only root may make one.
TEST(OutputFiles, ADeviceNodeIsRefusedAndKept) {
    const fs::path dir = FreshDir("device");
    const fs::path node = dir / "node";
    if (mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node (not root)";
    for (const std::string& option : {"--screenshot " + node.string() + " --at-frame 1", "--trace " + node.string(),
                                     "--record " + node.string()}) {
        test::ProcessResult r = test::RunKickback("--headless --save :memory: --frames 2 " + option, "timeout 20");
        EXPECT_EQ(r.exitCode, 2) << option << "\n" << r.out;
        EXPECT_NE(r.out.find("\"" + node.string() + "\": it is a device"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_TRUE(fs::is_character_file(node)) << option;
    }
}

// A FIFO nobody reads would block the game for good: it is refused up front.
TEST(OutputFiles, AFifoIsRefusedBeforeAnythingRuns) {
    const fs::path dir = FreshDir("fifo");
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& option : {"--screenshot " + fifo.string() + " --at-frame 1", "--trace " + fifo.string(),
                                     "--record " + fifo.string()}) {
        test::ProcessResult r = test::RunKickback("--headless --save :memory: --frames 2 " + option, "timeout 20");
        EXPECT_EQ(r.exitCode, 2) << option << "\n" << r.out; // timeout's 124 when it blocked
        EXPECT_NE(r.out.find("it is a FIFO"), std::string::npos) << r.out;
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
}

// Past a file size limit the game is not killed by SIGXFSZ: the trace's
// write fails as on a full disk, the run ends with its error, and the
// trace the user had is as it was.
TEST(OutputFiles, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    const fs::path dir = FreshDir("ulimit");
    const fs::path trace = dir / "trace.jsonl", shot = dir / "shot.png";
    std::ofstream(trace) << "old trace\n";
    std::ofstream(shot) << "old image";
    test::ProcessResult r =
        test::RunKickback("--headless --save :memory: --frames 300 --trace " + trace.string(), "ulimit -f 2;");
    EXPECT_EQ(r.exitCode, 1) << r.out; // 153 when SIGXFSZ killed it
    EXPECT_NE(r.out.find(trace.string() + ": cannot write the trace"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(trace), "old trace\n");
    // A screenshot larger than the limit: the image named stays.
    r = test::RunKickback("--headless --save :memory: --screen 270x480 --screenshot " + shot.string() + " --at-frame 1",
                          "ulimit -f 1;");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find(shot.string() + ": writing the PNG failed"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(shot), "old image");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"trace.jsonl", "shot.png"}));
}

// The store under the same limit takes the full-disk path: the run goes on
// with the stored progress shown and nothing saved; the file is sound.
TEST(OutputFiles, AFileSizeLimitOnTheSaveIsAFullDisk) {
    const fs::path dir = FreshDir("ulimit_save");
    const fs::path save = dir / "progress.db";
    ASSERT_EQ(test::RunKickback("--headless --save " + save.string() + " --frames 2").exitCode, 0);
    const std::string replay = test::ShippedReplayPath("level-01-win.txt").string();
    test::ProcessResult r =
        test::RunKickback("--headless --save " + save.string() + " --seed 1 --input " + replay, "ulimit -f 1;");
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.out; // not killed
    EXPECT_NE(r.out.find("nothing is saved this run"), std::string::npos) << r.out;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// "-" is stdout for --record as for --trace: no file named "-".
TEST(OutputFiles, RecordToStdoutWritesTheScriptThere) {
    const fs::path dir = FreshDir("record_stdout");
    test::ProcessResult r = test::RunKickback("--headless --save :memory: --frames 3 --record -", "cd " + dir.string() + " &&");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("# Input recorded by kickback --record"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 quit"), std::string::npos) << r.out;
    EXPECT_TRUE(Names(dir).empty());
}

// The trace and the record are put in place when the run ends, and
// nothing written on the way is left beside them.
TEST(OutputFiles, AFinishedRunLeavesOnlyItsOutputs) {
    const fs::path dir = FreshDir("outputs");
    const fs::path trace = dir / "trace.jsonl", record = dir / "input.txt";
    test::ProcessResult r = test::RunKickback("--headless --save :memory: --frames 5 --trace " + trace.string() +
                                              " --record " + record.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Names(dir), (std::set<std::string>{"trace.jsonl", "input.txt"}));
    EXPECT_NE(ReadAll(trace).find("\"type\":\"scene\""), std::string::npos);
    EXPECT_NE(ReadAll(record).find("4 quit"), std::string::npos);
}

// An input script out of frame order is played sorted, and says so once.
TEST(OutputFiles, AnInputScriptOutOfOrderIsPlayedSortedWithOneWarning) {
    const fs::path dir = FreshDir("order");
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "5 down 10 10\n3 up\n2 move 1 1\n6 quit\n";
    test::ProcessResult r = test::RunKickback("--headless --save :memory: --input " + script.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string note = script.string() + ":2: frame 3 comes after frame 5; the events are played in frame order";
    EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("comes after", r.out.find(note) + note.size()), std::string::npos) << r.out;
}

int StoredInt(const fs::path& save, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Two games started at once on one save both win the first level: the
// save holds both games' coins and the level after the first. Both are
// told the level: a game that opens the save after the other's win would
// otherwise play the second level, where the first level's replay loses.
TEST(OutputFiles, TwoGamesOnOneSaveBothKeepTheirCoins) {
    const fs::path dir = FreshDir("two_games");
    const fs::path save = dir / "progress.db", alone = dir / "alone.db";
    const std::string replay = test::ShippedReplayPath("level-01-win.txt").string();
    const std::string args = " --headless --seed 1 --level 1 --input " + replay;
    ASSERT_EQ(test::RunKickback("--save " + alone.string() + args).exitCode, 0);
    const int coinsOfOneWin = StoredInt(alone, "Coins");
    ASSERT_GT(coinsOfOneWin, 0);
    ASSERT_EQ(test::RunKickback("--save " + save.string() + " --frames 1 --headless").exitCode, 0); // the store exists
    test::ProcessResult first, second;
    std::thread other([&] { first = test::RunKickback("--save " + save.string() + args); });
    second = test::RunKickback("--save " + save.string() + args);
    other.join();
    EXPECT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(StoredInt(save, "Coins"), 2 * coinsOfOneWin);
    EXPECT_EQ(StoredInt(save, "Level"), 1);
}

} // namespace
} // namespace kb
