// A game killed at any moment keeps every value it was told was saved.
//
// A child process wins level after level: "Level" n and "Coins" 50·n in one
// transaction, reporting n on a pipe once Flush says it is committed; it is
// killed with SIGKILL at a random moment, sometimes while still opening the
// store. The file must then pass SQLite's integrity check, and the store must
// open without complaint and hold the last acknowledged win, or the one after
// it (committed, but killed before it could report), with its coins: never a
// level without its coins. Every trial continues on the same file, so the
// next trial also checks that reopening after a kill leaves a working store.
//
// KICKBACK_CRASH_TRIALS sets the number of trials (25; `make test-crash` runs
// 1,000), KICKBACK_CRASH_SEED repeats a run's kill moments.
#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

namespace kb {
namespace {

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

constexpr int kCoinsPerWin = 50;

[[noreturn]] void WinUntilKilled(const std::string& path, int first, int reportFd) {
    Trace trace;
    ProgressStore store(trace, path);
    if (!store.IsPersistent()) _exit(3);
    for (int level = first;; ++level) {
        store.SetInts({{"Level", level}, {"Coins", level * kCoinsPerWin}});
        if (!store.Flush(std::chrono::seconds(10))) _exit(5);
        if (write(reportFd, &level, sizeof level) != static_cast<ssize_t>(sizeof level)) _exit(4);
    }
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

TEST(ProgressStoreCrash, KilledWritersNeverLoseAnAcknowledgedValue) {
    const int trials = EnvInt("KICKBACK_CRASH_TRIALS", 25);
    const unsigned seed = static_cast<unsigned>(EnvInt("KICKBACK_CRASH_SEED", static_cast<int>(std::random_device{}())));
    std::mt19937 rng(seed);
    // Log-uniform kill delays from 0.5 ms to 300 ms: many kills while opening
    // or in the first writes, some after a thousand or more commits.
    std::uniform_real_distribution<double> logDelay(std::log(500.0), std::log(300'000.0));

    TempDir dir;
    const std::string path = (dir / "progress.db").string();
    int stored = 0;
    int failures = 0;
    int killedBeforeFirstAck = 0;
    long long acknowledged = 0;
    for (int trial = 0; trial < trials; ++trial) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WinUntilKilled(path, stored + 1, pipeFds[1]);
        }
        close(pipeFds[1]);
        auto delay = std::chrono::microseconds(static_cast<long>(std::exp(logDelay(rng))));
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        int lastAck = 0, value = 0, acks = 0;
        while (read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            lastAck = value;
            ++acks;
        }
        close(pipeFds[0]);
        if (WIFEXITED(status)) {
            ADD_FAILURE() << "trial " << trial << ": the writer gave up by itself (exit " << WEXITSTATUS(status) << ")";
            ++failures;
            continue;
        }
        acknowledged += acks;
        if (acks == 0) ++killedBeforeFirstAck;

        const int lowest = acks > 0 ? lastAck : stored;
        const std::string integrity = std::filesystem::exists(path) ? IntegrityCheck(path) : "ok";
        Trace trace;
        LogRecorder log;
        ProgressStore store(trace, path);
        const int found = store.GetInt("Level");
        const int coins = store.GetInt("Coins");
        const bool clean = integrity == "ok" && store.IsPersistent() && log.Problems() == 0;
        if (!clean || found < lowest || found > lowest + 1 || coins != found * kCoinsPerWin) {
            ADD_FAILURE() << "trial " << trial << " (seed " << seed << ", kill after " << delay.count()
                          << " us): acknowledged " << (acks > 0 ? std::to_string(lastAck) : "nothing") << ", found "
                          << found << " with " << coins << " coins, integrity check: " << integrity
                          << (clean ? "" : ", and the store did not open cleanly");
            ++failures;
        }
        stored = found;
    }
    for (const std::string& name : dir.Entries()) EXPECT_EQ(name.find(".broken-"), std::string::npos) << name;
    std::cout << "[ crash    ] " << trials << " trials, " << failures << " failures, seed " << seed << ", "
              << killedBeforeFirstAck << " killed before their first write, " << acknowledged
              << " acknowledged wins, final Level " << stored << "\n";
    RecordProperty("trials", trials);
    RecordProperty("failures", failures);
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace kb
