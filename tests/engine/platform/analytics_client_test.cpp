#include "engine/platform/analytics_client.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/read_json_lines.h"
#include "engine/platform/scoped_env.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <utility>

namespace kb {
namespace {

using Sent = std::vector<std::pair<std::string, std::string>>; // status, name

Sent InOutbox(const std::filesystem::path& file) {
    Sent sent;
    for (const auto& line : ReadJsonLines(file)) sent.emplace_back(line.value("status", "?"), line.value("name", "?"));
    return sent;
}

Sent InTrace(const Trace& trace) {
    Sent sent;
    for (const auto& event : trace.Events())
        if (event["type"] == "analytics") sent.emplace_back(event["status"], event["name"]);
    return sent;
}

TEST(AnalyticsClient, StatusesHaveTheirNames) {
    EXPECT_EQ(ProgressionStatusName(ProgressionStatus::Start), "start");
    EXPECT_EQ(ProgressionStatusName(ProgressionStatus::Complete), "complete");
    EXPECT_EQ(ProgressionStatusName(ProgressionStatus::Fail), "fail");
}

TEST(AnalyticsClient, EventsReachTheOutboxInOrderAsSent) {
    TempDir dir;
    const auto outbox = dir / "state" / "analytics.jsonl";
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, outbox);
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    EXPECT_EQ(InOutbox(outbox), (Sent{{"start", "level_1"}})); // written through at once
    analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_2");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "level_2");

    const Sent expected = {{"start", "level_1"}, {"complete", "level_1"}, {"start", "level_2"}, {"fail", "level_2"}};
    EXPECT_EQ(InOutbox(outbox), expected);
    EXPECT_EQ(InTrace(trace), expected);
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
    trace.SetFrame(1, 0.0);
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_3");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "level_3");
    EXPECT_FALSE(std::filesystem::exists(outbox));
    EXPECT_TRUE(InTrace(trace).empty());

    trace.SetFrame(5, 0.1);
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_3");
    analytics.Initialize(); // a second call neither resends nor reorders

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
    second.ProgressionEvent(ProgressionStatus::Start, "level_9");
    first.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    auto lines = ReadJsonLines(outbox);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(first.SessionId(), second.SessionId());
    EXPECT_EQ(lines[0]["session"], first.SessionId());
    EXPECT_EQ(lines[1]["session"], second.SessionId());
    EXPECT_EQ(lines[2]["session"], first.SessionId());
}

TEST(AnalyticsClient, AnOutboxThatCannotBeWrittenIsReportedOnceAndEventsAreDropped) {
    TempDir dir;
    TempDir::WriteFile(dir / "taken", "a file where the folder should be");
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, dir / "taken" / "analytics.jsonl");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Complete, "level_1");
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(InTrace(trace).empty());
}

TEST(AnalyticsClient, EventsWithoutAUsableNameAreRefused) {
    TempDir dir;
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    AnalyticsClient analytics(trace, dir / "analytics.jsonl");
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_\xff");
    analytics.ProgressionEvent(ProgressionStatus::Start, "level_1");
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
    ScopedEnv home("HOME", (dir / "home").string());
    EXPECT_EQ(AnalyticsClient::DefaultOutboxPath(), dir / "home" / ".local" / "state" / "kickback" / "analytics.jsonl");
}

} // namespace
} // namespace kb
