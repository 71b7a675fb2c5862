/*
 * Follows Attribution from Start to shutdown: a well-formed token switches it on, Start queues one
 * session package, and a worker thread writes that package to the outbox as a JSON line. Because
 * the worker does the writing, the tests call Flush or end the object before they read the file,
 * and use Pending to see what is still held. GameConfig supplies the usual configuration, and
 * single tests change one setting of it, such as the log level or background sending. Several
 * tests also check that the app token shows only in masked form.
 */
#include "engine/core/trace.h"
#include "engine/platform/attribution.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/read_json_lines.h"
#include "engine/platform/scoped_env.h"
#include "engine/platform/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kb {
namespace {

// Twelve lower-case letters and digits, the form that the bad tokens further down break by length,
// case or punctuation.
constexpr const char* kToken = "k3x9q0w2m8z1";

// The start-up's configuration: production, suppress allowed, info, background on.
AttributionConfig GameConfig(std::string token = kToken) {
    AttributionConfig config(std::move(token), AttributionEnvironment::Production, true);
    config.SetLogLevel(AttributionLogLevel::Info);
    config.SetSendInBackground(true);
    return config;
}

bool AnyLineContains(const LogRecorder& log, const std::string& text) {
    // Searches the whole log and not one level, since a token in the clear would be wrong at any
    // of them.
    for (const std::string& line : log.All())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(Attribution, StartSendsTheSessionPackageFromTheWorker) {
    TempDir dir;
    const auto outbox = dir / "state" / "attribution.jsonl";
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    Attribution attribution(trace, outbox);
    attribution.Start(GameConfig());
    // Checked before Flush: the service counts as enabled once Start returns, without waiting for
    // the package to be written.
    EXPECT_TRUE(attribution.IsEnabled());
    attribution.Flush();
    EXPECT_EQ(attribution.Pending(), 0u);

    auto lines = ReadJsonLines(outbox);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "session");
    EXPECT_EQ(lines[0]["environment"], "production");
    EXPECT_EQ(lines[0]["log_level"], "info");
    EXPECT_EQ(lines[0]["send_in_background"], true);
    // The first two characters stay and the other ten become asterisks, so the masked form is
    // still twelve long.
    EXPECT_EQ(lines[0]["app_token"], "k3**********");
    EXPECT_TRUE(lines[0].contains("session"));
    EXPECT_TRUE(lines[0].contains("time"));

    // Exactly one event: the start is traced, the sending of the package is not.
    ASSERT_EQ(trace.Events().size(), 1u);
    EXPECT_EQ(trace.Events()[0]["type"], "attribution");
    EXPECT_EQ(trace.Events()[0]["event"], "start");
    EXPECT_EQ(trace.Events()[0]["environment"], "production");
    EXPECT_TRUE(AnyLineContains(log, "started in production with app token k3**********"));
    EXPECT_FALSE(AnyLineContains(log, kToken));
    EXPECT_EQ(log.Problems(), 0u);
}

TEST(Attribution, BadTokensKeepTheServiceOffAndAreNeverLoggedInTheClear) {
    // In turn: eleven characters, thirteen, upper case, a punctuation mark, and nothing at all.
    for (const std::string token : {"k3x9q0w2m8z", "k3x9q0w2m8z12", "K3X9Q0W2M8Z1", "k3x9q0w2m8z!", ""}) {
        SCOPED_TRACE(token);
        TempDir dir;
        Trace trace;
        trace.OpenMemory();
        LogRecorder log;
        Attribution attribution(trace, dir / "attribution.jsonl");
        attribution.Start(GameConfig(token));
        EXPECT_FALSE(attribution.IsEnabled());
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
        // An empty text is found in any line, so for the empty token the search would fail on the
        // error message itself.
        if (!token.empty()) {
            EXPECT_FALSE(AnyLineContains(log, token));
        }
        EXPECT_TRUE(trace.Events().empty());
        // Ends the worker before the folder is examined, so that a late write could not slip past
        // the check.
        attribution.Shutdown();
        EXPECT_TRUE(dir.Entries().empty());
    }
}

TEST(Attribution, AWrongOverrideFromTheEnvironmentKeepsTheServiceOff) {
    TempDir dir;
    ScopedEnv env("KICKBACK_ATTRIBUTION_TOKEN", "K3x9q0w2m8z1");
    Trace trace;
    LogRecorder log;
    Attribution attribution(trace, dir / "attribution.jsonl");
    // The token is fetched while the variable is set, so the override is what reaches the
    // configuration. Its capital first letter makes it invalid.
    attribution.Start(GameConfig(AttributionAppToken()));
    EXPECT_FALSE(attribution.IsEnabled());
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    // The message names the variable, which tells the reader where the bad token came from without
    // showing its value.
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("KICKBACK_ATTRIBUTION_TOKEN"), std::string::npos);
    EXPECT_FALSE(AnyLineContains(log, "K3x9q0w2m8z1"));
}

TEST(Attribution, AGoodOverrideIsUsed) {
    TempDir dir;
    ScopedEnv env("KICKBACK_ATTRIBUTION_TOKEN", "zz0000000001");
    Trace trace;
    Attribution attribution(trace, dir / "attribution.jsonl");
    attribution.Start(GameConfig(AttributionAppToken()));
    attribution.Flush();
    auto lines = ReadJsonLines(dir / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    // The two characters that survive the masking are enough to recognise the override.
    EXPECT_EQ(lines[0]["app_token"], "zz**********");
}

TEST(Attribution, PackagesWaitInTheBackgroundUnlessAllowed) {
    TempDir dir;
    const auto outbox = dir / "attribution.jsonl";
    Trace trace;
    Attribution attribution(trace, outbox);
    AttributionConfig config = GameConfig();
    config.SetSendInBackground(false);
    // Set before Start; the other way round, the worker could send the package before it learned
    // of the background.
    attribution.SetInBackground(true);
    attribution.Start(config);
    attribution.Flush(); // nothing may go out: returns at once
    EXPECT_EQ(attribution.Pending(), 1u);
    EXPECT_FALSE(std::filesystem::exists(outbox));
    // Coming back to the foreground releases the held package, and the next Flush waits for it to
    // be written.
    attribution.SetInBackground(false);
    attribution.Flush();
    EXPECT_EQ(attribution.Pending(), 0u);
    EXPECT_EQ(ReadJsonLines(outbox).size(), 1u);
}

TEST(Attribution, BackgroundSendingGoesOnInTheBackground) {
    TempDir dir;
    Trace trace;
    Attribution attribution(trace, dir / "attribution.jsonl");
    // The same order of calls as in the test above; only the configuration differs, and here Flush
    // empties the queue without a return to the foreground.
    attribution.SetInBackground(true);
    attribution.Start(GameConfig()); // background sending on
    attribution.Flush();
    EXPECT_EQ(attribution.Pending(), 0u);
    EXPECT_EQ(ReadJsonLines(dir / "attribution.jsonl").size(), 1u);
}

TEST(Attribution, ShutdownWritesWhatIsHeldAndJoinsTheWorker) {
    TempDir dir;
    const auto outbox = dir / "attribution.jsonl";
    Trace trace;
    {
        // The inner scope makes the destructor do the shutdown. It has to write the held package
        // although the app is still in the background, and the file is read only after that.
        Attribution attribution(trace, outbox);
        AttributionConfig config = GameConfig();
        config.SetSendInBackground(false);
        attribution.SetInBackground(true);
        attribution.Start(config);
        EXPECT_EQ(attribution.Pending(), 1u);
    }
    EXPECT_EQ(ReadJsonLines(outbox).size(), 1u);
}

TEST(Attribution, StartNeverWaitsForTheOutbox) {
    TempDir dir;
    const auto outbox = dir / "attribution.jsonl";
    // A FIFO without a reader: opening it for writing blocks until someone
    // reads. Were the file written on the caller's thread, Start would hang.
    ASSERT_EQ(mkfifo(outbox.c_str(), 0600), 0);
    Trace trace;
    Attribution attribution(trace, outbox);
    attribution.Start(GameConfig());
    EXPECT_TRUE(attribution.IsEnabled());
    EXPECT_EQ(attribution.Pending(), 1u); // the worker is stuck opening the FIFO

    // Opening the read end lets the worker's open go through; the two opens wait for each other.
    int reader = open(outbox.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Read byte by byte up to the newline, so the test does not depend on the worker closing its
    // end to finish the line.
    std::string line;
    char c;
    while (read(reader, &c, 1) == 1 && c != '\n') line.push_back(c);
    // The worker is joined before the read end closes, because a write to a FIFO that has lost its
    // reader raises SIGPIPE.
    attribution.Shutdown();
    close(reader);
    EXPECT_EQ(nlohmann::json::parse(line, nullptr, false)["type"], "session");
}

// Its info lines (the start) and below are our debug lines: a healthy start prints nothing.
TEST(Attribution, TheSdkLogsAtItsConfiguredLevel) {
    // The level set in the configuration and which of the two debug lines it should let through:
    // Verbose both, Info only the start, Suppress neither.
    struct Case {
        AttributionLogLevel level;
        bool startLine, sentLine;
    };
    for (const Case& c : {Case{AttributionLogLevel::Verbose, true, true}, Case{AttributionLogLevel::Info, true, false},
                          Case{AttributionLogLevel::Suppress, false, false}}) {
        SCOPED_TRACE(std::string(AttributionLogLevelName(c.level)));
        TempDir dir;
        Trace trace;
        LogRecorder log;
        Attribution attribution(trace, dir / "attribution.jsonl");
        AttributionConfig config = GameConfig();
        config.SetLogLevel(c.level);
        attribution.Start(config);
        attribution.Flush();
        const std::vector<std::string> debug = log.Lines(LogLevel::Debug);
        auto has = [&](const char* text) {
            return std::any_of(debug.begin(), debug.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
        };
        EXPECT_EQ(has("started in production"), c.startLine);
        EXPECT_EQ(has("session package sent"), c.sentLine);
        EXPECT_TRUE(log.Lines(LogLevel::Info).empty());
        // The level governs the log alone: the package is written even under Suppress.
        EXPECT_EQ(ReadJsonLines(dir / "attribution.jsonl").size(), 1u);
    }
}

TEST(Attribution, SwitchedOffItStartsAndTracesButWritesNoOutbox) {
    TempDir dir;
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    Attribution attribution(trace, dir / "state" / "attribution.jsonl", false);
    attribution.Start(GameConfig());
    // Has to return although no package goes to a file.
    attribution.Flush();
    EXPECT_TRUE(attribution.IsEnabled());
    ASSERT_EQ(trace.Events().size(), 1u);
    EXPECT_EQ(trace.Events()[0]["event"], "start");
    // The "state" folder must not be made either.
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_EQ(log.Problems(), 0u);
}

TEST(Attribution, ASecondStartIsIgnored) {
    TempDir dir;
    Trace trace;
    LogRecorder log;
    Attribution attribution(trace, dir / "attribution.jsonl");
    attribution.Start(GameConfig());
    attribution.Start(GameConfig());
    attribution.Flush();
    // The second call leaves a warning and no second package, hence the single line in the outbox.
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(ReadJsonLines(dir / "attribution.jsonl").size(), 1u);
}

TEST(Attribution, AnOutboxThatCannotBeWrittenIsReportedByTheWorker) {
    TempDir dir;
    TempDir::WriteFile(dir / "taken", "a file where the folder should be");
    Trace trace;
    LogRecorder log;
    Attribution attribution(trace, dir / "taken" / "attribution.jsonl");
    attribution.Start(GameConfig());
    attribution.Flush();
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    // A package that cannot be written is dropped and not kept for another try; otherwise it would
    // still be counted here.
    EXPECT_EQ(attribution.Pending(), 0u);
}

TEST(Attribution, DefaultOutboxFollowsTheStateHome) {
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", dir.Path().string());
    EXPECT_EQ(Attribution::DefaultOutboxPath(), dir / "kickback" / "attribution.jsonl");
}

} // namespace
} // namespace kb
