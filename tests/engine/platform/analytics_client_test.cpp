/*
 * Puts AnalyticsClient to work on real files in temporary folders and checks where an event ends
 * up: a JSON line in the outbox, an entry in the in-memory trace, and whatever was logged on the
 * way. Events are held until Initialize, then traced and written to the file away from the calling
 * thread, so the tests call Flush before they read the outbox. InOutbox and InTrace reduce both
 * places to the same list of status and name pairs, which lets one expected list be compared with
 * either. The failure tests put a plain file, a full device or a filled FIFO in the outbox's way.
 */
#include "engine/core/trace.h"
#include "engine/platform/analytics_client.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/read_json_lines.h"
#include "engine/platform/scoped_env.h"
#include "engine/platform/temp_dir.h"
#include "full_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <regex>
#include <utility>

namespace kb {
namespace {

using Sent = std::vector<std::pair<std::string, std::string>>; // status, name

// An object that lacks a field yields "?", so it shows up as a mismatch in the comparison instead
// of being skipped.
Sent InOutbox(const std::filesystem::path& file) {
    Sent sent;
    for (const auto& line : ReadJsonLines(file)) sent.emplace_back(line.value("status", "?"), line.value("name", "?"));
    return sent;
}

Sent InTrace(const Trace& trace) {
    Sent sent;
    // The type is tested first because status and name are read without a default, and other kinds
    // of event need not have them.
    for (const auto& event : trace.Events())
        if (event["type"] == "analytics") sent.emplace_back(event["status"], event["name"]);
    return sent;
}

// These words are what the later tests find under "status" in the outbox and the trace, so
// changing one changes the file format.
TEST(AnalyticsClient, StatusesHaveTheirNames) {
    EXPECT_EQ(ProgressionStatusName(ProgressionStatus::Start), "start");
    EXPECT_EQ(ProgressionStatusName(ProgressionStatus::Complete), "complete");
    EXPECT_EQ(ProgressionStatusName(ProgressionStatus::Fail), "fail");
}

TEST(AnalyticsClient, EventsReachTheOutboxInOrderAsSent) {
    TempDir dir;
    // Nothing here makes the "state" folder, so the client has to create it before its first line
    // can land.
    const auto outbox = dir / "state" / "analytics.jsonl";
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, outbox);
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    analytics.Flush();
    // Read once between two batches: the second batch must be appended to this line, giving four
    // in all, and not replace it.
    EXPECT_EQ(InOutbox(outbox), (Sent{{"start", "level_1"}}));
    analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_2");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "level_2");
    analytics.Flush();

    const Sent expected = {{"start", "level_1"}, {"complete", "level_1"}, {"start", "level_2"}, {"fail", "level_2"}};
    EXPECT_EQ(InOutbox(outbox), expected);
    EXPECT_EQ(InTrace(trace), expected);
    // UTC with exactly three decimals: a time ending in 05.120Z matches, one ending in 05.12Z does
    // not. regex_match needs the whole string to fit.
    const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : ReadJsonLines(outbox)) {
        EXPECT_EQ(line["type"], "progression");
        EXPECT_EQ(line["session"], analytics.SessionId());
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), isoTime)) << line["time"];
    }
    EXPECT_TRUE(std::regex_match(analytics.SessionId(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(log.Problems(), 0u);
}

TEST(AnalyticsClient, EventsBeforeInitializeWaitAndThenGoFirst) {
    TempDir dir;
    const auto outbox = dir / "analytics.jsonl";
    Trace trace;
    trace.OpenMemory();
    AnalyticsClient analytics(trace, outbox);
    // The frame is 1 while the events are made and 5 when Initialize releases them, so the frame
    // in the trace tells which moment was recorded.
    trace.SetFrame(1, 0.0);
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_3");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "level_3");
    // Until Initialize the events live in the client alone: neither the file nor the trace has
    // been touched.
    EXPECT_FALSE(std::filesystem::exists(outbox));
    EXPECT_TRUE(InTrace(trace).empty());

    trace.SetFrame(5, 0.1);
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_3");
    analytics.Initialize(); // a second call neither resends nor reorders
    analytics.Flush();

    // The two held events come before the one made after Initialize. The start of level_3 is there
    // twice because equal events are not merged.
    const Sent expected = {{"start", "level_3"}, {"fail", "level_3"}, {"start", "level_3"}};
    EXPECT_EQ(InOutbox(outbox), expected);
    EXPECT_EQ(InTrace(trace), expected);
    for (const auto& event : trace.Events()) EXPECT_EQ(event["frame"], 5); // traced when sent
}

TEST(AnalyticsClient, RunsShareTheOutboxWithTheirOwnSessions) {
    TempDir dir;
    const auto outbox = dir / "analytics.jsonl";
    Trace trace;
    AnalyticsClient first(trace, outbox), second(trace, outbox);
    first.Initialize();
    second.Initialize();
    first.ProgressionEvent(ProgressionStatus::Start, "level_1");
    // Flushing after each event fixes the order of the lines; without it the two clients' writes
    // could land in either order.
    first.Flush();
    second.ProgressionEvent(ProgressionStatus::Start, "level_9");
    second.Flush();
    first.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    first.Flush();
    auto lines = ReadJsonLines(outbox);
    // Both clients must add at the end of the file. One that kept its own write position would
    // overwrite the other's line and leave fewer than three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(first.SessionId(), second.SessionId());
    EXPECT_EQ(lines[0]["session"], first.SessionId());
    EXPECT_EQ(lines[1]["session"], second.SessionId());
    EXPECT_EQ(lines[2]["session"], first.SessionId());
}

TEST(AnalyticsClient, AnOutboxThatCannotBeWrittenIsReportedOnceAndEventsAreDropped) {
    TempDir dir;
    // A path that runs through a plain file cannot be created or opened whoever runs the test,
    // whereas permission bits would not stop root.
    TempDir::WriteFile(dir / "taken", "a file where the folder should be");
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, dir / "taken" / "analytics.jsonl");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    // There is no Flush before these checks, so the failure has to be known by the time Initialize
    // returns. One warning covers both the held event and the later one, and neither is traced.
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(InTrace(trace).empty());
}

// The player's setting (or a run that keeps nothing): the game plays and traces the same, and no file is made.
TEST(AnalyticsClient, SwitchedOffItWritesNoOutboxAndTracesAsUsual) {
    TempDir dir;
    const auto outbox = dir / "state" / "analytics.jsonl";
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, outbox, false);
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    analytics.Flush();
    EXPECT_EQ(InTrace(trace), (Sent{{"start", "level_1"}}));
    // Not even the "state" folder may appear, so the folder must not be created ahead of the
    // decision to write.
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_TRUE(log.All().empty());
}

TEST(AnalyticsClient, AWriteThatFailsLaterIsReportedOnceAndLaterEventsAreDropped) {
    KB_NEED_FULL_DEVICE();
    TempDir dir;
    const auto outbox = dir / "analytics.jsonl";
    // Opens, but every write fails (ENOSPC).
    std::filesystem::create_symlink(test::kFullDevice, outbox);
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, outbox);
    analytics.Initialize();
    // Opening the device works, so Initialize has nothing to report; the trouble starts with the
    // first write.
    EXPECT_EQ(log.Problems(), 0u);
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    // Waits until the write has been tried, so that its warning is in the log when it is read.
    analytics.Flush();
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(outbox.string()), std::string::npos) << warnings[0];

    // Even with the outbox writable again, nothing more goes out.
    std::filesystem::remove(outbox);
    analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_2");
    analytics.Flush();
    EXPECT_FALSE(std::filesystem::exists(outbox));
    // Still the one warning from above: the two events dropped since then add none.
    EXPECT_EQ(log.Problems(), 1u);
    EXPECT_EQ(InTrace(trace), (Sent{{"start", "level_1"}})); // handed over before the failure was known
}

// Closes a descriptor at the end of its scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        // A failed open leaves -1 here, which is skipped. The object can therefore be made before
        // the ASSERT that may leave the test early.
        if (fd >= 0) close(fd);
    }
};

// Reads from a non-blocking descriptor until a JSON line has come (after
// any filler) or `limit` has passed; returns all that was read.
std::string ReadUpToALine(int fd, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string text;
    char buffer[4096];
    // A line's closing brace and newline mark its end; filler made of newlines alone cannot match.
    while (text.find("}\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Waiting at most 100 ms at a time keeps the deadline checked even when nothing comes. A
        // timeout (0) and an error (-1) both just try again.
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, size_t(n));
    }
    return text;
}

TEST(AnalyticsClient, AnEventNeverWaitsForTheOutbox) {
    TempDir dir;
    const auto outbox = dir / "analytics.jsonl";
    // A FIFO whose both ends the test holds, filled up: the next write to it
    // blocks until the test reads, as a write to a page under writeback waits
    // for the disk. Were events written on the game thread, it would wait too.
    ASSERT_EQ(mkfifo(outbox.c_str(), 0600), 0);
    // The read end is opened first: a non-blocking open for writing fails with ENXIO while a FIFO
    // has no reader.
    const Descriptor reader{open(outbox.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    ASSERT_GE(reader.fd, 0);
    const Descriptor filler{open(outbox.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)};
    ASSERT_GE(filler.fd, 0);
    // Filled in two passes, because a write this small to a pipe goes in whole or not at all on
    // Linux. With 100 bytes left, the 4096-byte write fails and 100 single bytes then fill the
    // rest.
    const std::string newlines(4096, '\n');
    for (size_t chunk : {newlines.size(), size_t(1)})
        while (write(filler.fd, newlines.data(), chunk) > 0) {}
    // Shows that the loops stopped because the FIFO was full and not for some other error.
    ASSERT_EQ(errno, EAGAIN);

    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, outbox);
    analytics.Initialize();
    // The game thread, watched: it must be done long before the test reads.
    std::future<void> frame = std::async(std::launch::async, [&] {
        trace.SetFrame(7, 0.1);
        analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    });
    // An EXPECT and not an ASSERT: leaving here would destroy the future, which waits for its
    // thread, and a thread stuck on the FIFO would hang the test. Going on to the read below frees
    // it.
    EXPECT_EQ(frame.wait_for(std::chrono::seconds(2)), std::future_status::ready) << "the event waited for the outbox";

    const std::string text = ReadUpToALine(reader.fd, std::chrono::seconds(10));
    // Joins the other thread before the trace is read here. The Flush after it can finish only
    // because the read above has made room in the FIFO.
    frame.get();
    analytics.Flush();
    // The filler newlines come out first, so the JSON begins at the first brace.
    const size_t start = text.find('{');
    ASSERT_NE(start, std::string::npos) << "no line reached the outbox";
    const nlohmann::json line = nlohmann::json::parse(text.substr(start), nullptr, false);
    EXPECT_EQ(line.value("status", "?"), "complete");
    EXPECT_EQ(line.value("name", "?"), "level_1");
    EXPECT_EQ(InTrace(trace), (Sent{{"complete", "level_1"}}));
    for (const auto& event : trace.Events()) EXPECT_EQ(event["frame"], 7);
    EXPECT_EQ(log.Problems(), 0u);
}

TEST(AnalyticsClient, EventsWithoutAUsableNameAreRefused) {
    TempDir dir;
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, dir / "analytics.jsonl");
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "");
    // The byte 0xff cannot occur in UTF-8, so this name could not be written as valid JSON.
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_\xff");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    analytics.Flush();
    // Each refused event is reported by itself, unlike an unwritable outbox, which is reported
    // once. The refusals do not stop the good event after them.
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 2u);
    EXPECT_EQ(InOutbox(dir / "analytics.jsonl"), (Sent{{"start", "level_1"}}));
}

TEST(AnalyticsClient, DefaultOutboxFollowsTheStateHome) {
    TempDir dir;
    {
        ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
        EXPECT_EQ(AnalyticsClient::DefaultOutboxPath(), dir / "state" / "kickback" / "analytics.jsonl");
    }
    ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    // With the state variable unset the path falls back to .local/state under HOME, which is set
    // as well so that the result does not depend on who runs the test.
    ScopedEnv home("HOME", (dir / "home").string());
    EXPECT_EQ(AnalyticsClient::DefaultOutboxPath(), dir / "home" / ".local" / "state" / "kickback" / "analytics.jsonl");
}

} // namespace
} // namespace kb
