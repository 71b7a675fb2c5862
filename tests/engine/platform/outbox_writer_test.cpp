/*
 * Posts numbered lines to an OutboxWriter and compares three views of them: the order in the file,
 * the count still pending, and what the result handler was told and on which thread. A started
 * writer works on its own thread, so the tests call Flush or poll before they look at the file.
 * Holding keeps lines queued until release or shutdown, and after Shutdown a post is written
 * before it returns. Results locks on both sides because reports can arrive from the worker while
 * the test reads.
 */
#include "engine/platform/outbox_writer.h"

#include "engine/platform/read_json_lines.h"
#include "engine/platform/temp_dir.h"
#include "full_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kb {
namespace {

// What the writer reported, line by line, and from which thread.
class Results {
public:
    struct Result {
        int n;
        std::optional<std::string> error;
        std::thread::id thread;
    };

    // The handler keeps a pointer to this object, so Results must outlive the writer that holds
    // it. The tests declare it first, and so the writer is destroyed before it.
    OutboxWriter::ResultHandler Handler() {
        return [this](const nlohmann::json& line, const std::optional<std::string>& error) {
            std::lock_guard lock(mutex_);
            results_.push_back({line.value("n", -1), error, std::this_thread::get_id()});
        };
    }
    // Returns a copy taken under the lock, so a test can loop over it while the worker goes on
    // adding results.
    std::vector<Result> Get() const {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Result> results_;
};

nlohmann::json Line(int n) { return {{"n", n}}; }

// A line without a number becomes -1, which no test posts, so it shows up as a mismatch.
std::vector<int> Numbers(const std::filesystem::path& file) {
    std::vector<int> numbers;
    for (const auto& line : ReadJsonLines(file)) numbers.push_back(line.value("n", -1));
    return numbers;
}

TEST(OutboxWriter, LinesGoOutInOrderFromTheWorker) {
    TempDir dir;
    const auto outbox = dir / "state" / "outbox.jsonl";
    Results results;
    OutboxWriter writer(outbox, results.Handler());
    ASSERT_FALSE(writer.Start());
    std::vector<int> posted;
    for (int n = 0; n < 50; ++n) {
        writer.Post(Line(n));
        posted.push_back(n);
    }
    writer.Flush();
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(Numbers(outbox), posted);

    std::vector<int> reported;
    for (const Results::Result& r : results.Get()) {
        reported.push_back(r.n);
        EXPECT_FALSE(r.error) << *r.error;
        EXPECT_NE(r.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(reported, posted);
}

// A post does not wake the worker; it must still find the line by itself.
TEST(OutboxWriter, APostedLineGoesOutWithoutAFlush) {
    TempDir dir;
    const auto outbox = dir / "outbox.jsonl";
    Results results;
    OutboxWriter writer(outbox, results.Handler());
    ASSERT_FALSE(writer.Start());
    writer.Post(Line(1));
    writer.Flush(); // the worker is waiting for lines from here on
    writer.Post(Line(2));
    // A Flush here would hide a worker that sleeps on, so the test polls instead; the five seconds
    // only bound a failing run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (results.Get().size() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Numbers(outbox), (std::vector<int>{1, 2}));
}

// A started writer, held, with lines 1 and 2 posted.
class HeldOutboxWriter : public ::testing::Test {
protected:
    void SetUp() override {
        writer.SetHeld(true);
        ASSERT_FALSE(writer.Start());
        writer.Post(Line(1));
        writer.Post(Line(2));
    }

    // Members are built in this order and destroyed in reverse. The outbox path needs dir, and the
    // writer needs the path and results, so the writer goes first, while the handler's target and
    // the folder still exist.
    TempDir dir;
    const std::filesystem::path outbox = dir / "outbox.jsonl";
    Results results;
    OutboxWriter writer{outbox, results.Handler()};
};

TEST_F(HeldOutboxWriter, LinesWaitAndGoOnRelease) {
    writer.Flush(); // nothing may go out: returns at once
    // Time for a worker that ignored the hold to write.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(writer.Pending(), 2u);
    EXPECT_FALSE(std::filesystem::exists(outbox));
    EXPECT_TRUE(results.Get().empty());

    writer.SetHeld(false);
    writer.Flush();
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(Numbers(outbox), (std::vector<int>{1, 2}));
}

TEST_F(HeldOutboxWriter, ShutdownWritesTheHeldLinesAndJoinsTheWorker) {
    writer.Shutdown();
    EXPECT_EQ(writer.Pending(), 0u);
    EXPECT_EQ(Numbers(outbox), (std::vector<int>{1, 2}));
    EXPECT_EQ(results.Get().size(), 2u);
}

TEST(OutboxWriter, OnceShutDownItWritesEachLineAtOnceOnTheCallersThread) {
    struct Case {
        const char* name;
        bool startedBeforeShutdown;
    };
    // Both orders must end in the same state: a Start after Shutdown reports no error but brings
    // no worker back, as the thread ids below show.
    for (const Case& c : {Case{"started, then shut down", true}, Case{"shut down, then started", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto outbox = dir / "outbox.jsonl";
        Results results;
        OutboxWriter writer(outbox, results.Handler());
        writer.SetHeld(true);
        if (c.startedBeforeShutdown) {
            ASSERT_FALSE(writer.Start());
        }
        writer.Shutdown();
        if (!c.startedBeforeShutdown) {
            ASSERT_FALSE(writer.Start());
        }

        writer.Post(Line(1));
        EXPECT_EQ(Numbers(outbox), (std::vector<int>{1})); // held or not, no Flush
        writer.Post(Line(2));
        EXPECT_EQ(Numbers(outbox), (std::vector<int>{1, 2}));
        EXPECT_EQ(writer.Pending(), 0u);
        const auto reported = results.Get();
        ASSERT_EQ(reported.size(), 2u);
        for (const Results::Result& r : reported) EXPECT_EQ(r.thread, std::this_thread::get_id());
    }
}

TEST(OutboxWriter, OpenCreatesTheFileAtOnceOrSaysWhyNot) {
    TempDir dir;
    // A plain file named taken stands where the second writer needs a folder, so its outbox cannot
    // be created.
    TempDir::WriteFile(dir / "taken", "a file where the folder should be");
    Results results;
    OutboxWriter good(dir / "state" / "outbox.jsonl", results.Handler());
    EXPECT_FALSE(good.Open());
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "outbox.jsonl"));

    OutboxWriter bad(dir / "taken" / "outbox.jsonl", results.Handler());
    const std::optional<std::string> error = bad.Open();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find((dir / "taken").string()), std::string::npos) << *error;
    EXPECT_TRUE(results.Get().empty());
}

TEST(OutboxWriter, AFailedLineIsReportedAndTheNextOpensTheFileAgain) {
    struct Case {
        const char* name;
        std::filesystem::path file; // under the test's folder
        std::function<void(const TempDir&)> breakIt, mendIt;
        bool needsFullDevice = false;
    };
    const Case cases[] = {
        {"cannot open", "taken/outbox.jsonl",
         [](const TempDir& dir) { TempDir::WriteFile(dir / "taken", "a file where the folder should be"); },
         [](const TempDir& dir) { std::filesystem::remove(dir / "taken"); }},
        // Opens, but every write fails (ENOSPC); the next line must not go there again.
        {"cannot write", "outbox.jsonl",
         [](const TempDir& dir) { std::filesystem::create_symlink(test::kFullDevice, dir / "outbox.jsonl"); },
         [](const TempDir& dir) { std::filesystem::remove(dir / "outbox.jsonl"); }, true},
    };
    const std::optional<std::string> noFullDevice = test::FullDeviceMissing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsFullDevice && noFullDevice) continue;
        TempDir dir;
        const auto outbox = dir.Path() / c.file;
        c.breakIt(dir);
        Results results;
        OutboxWriter writer(outbox, results.Handler());
        ASSERT_FALSE(writer.Start());
        writer.Post(Line(1));
        writer.Flush();
        c.mendIt(dir);
        writer.Post(Line(2));
        writer.Flush();

        const auto reported = results.Get();
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_TRUE(reported[0].error);
        EXPECT_FALSE(reported[1].error) << *reported[1].error;
        EXPECT_EQ(Numbers(outbox), (std::vector<int>{2}));
    }
    // The skip comes after the loop, so the case that needs no special device has still run.
    if (noFullDevice)
        GTEST_SKIP() << "\"cannot write\" not run: " << *noFullDevice
                     << "; it needs a device that fails every write as a full disk does";
}

} // namespace
} // namespace kb
