#pragma once
// The game-analytics client. Progression events go to a local JSON-lines
// outbox, $XDG_STATE_HOME/kickback/analytics.jsonl (~/.local/state/... when
// unset), one line per event:
//   {"type":"progression","time":"2025-03-01T12:34:56.789Z",
//    "session":"<32 hex digits>","status":"start","name":"level_1"}
// "time" is when the game reported the event; "session" names this run.
// The outbox is written by a worker (OutboxWriter), so the frame never
// waits on the disk; Flush waits for it. Events reported before Initialize
// wait in memory and go out, in order, when it runs. An event is traced as
// analytics{status,name} on the frame it is handed to the writer. Initialize
// opens the outbox: one that cannot be opened is reported then and its
// events are dropped; one whose write fails later is reported once, by the
// worker, and the events after are dropped. The game never hears back from
// analytics. Public calls: game thread only.
#include "engine/platform/outbox_writer.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Trace;

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsClient {
public:
    /// analytics.jsonl in the game's state folder; empty when no home folder
    /// is known (events are then dropped).
    static std::filesystem::path DefaultOutboxPath();

    /// Without `writeOutbox` (the player's setting, or a run that keeps
    /// nothing) the events are only traced.
    explicit AnalyticsClient(Trace& trace, std::filesystem::path outboxPath = DefaultOutboxPath(), bool writeOutbox = true);

    /// Opens the outbox and sends what was reported so far. Once per run; a
    /// second call changes nothing.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    void ProgressionEvent(ProgressionStatus status, std::string_view name);

    /// Waits until every event handed to the writer is written (or dropped).
    void Flush();
    /// Writes what is still queued and joins the worker; events after it
    /// are written on the game thread (a fork takes no threads with it).
    void Shutdown();

    const std::string& SessionId() const { return session_; }

private:
    struct Event {
        std::string time;
        ProgressionStatus status;
        std::string name;
    };

    void Send(const Event& event);
    void Written(const std::optional<std::string>& error);

    Trace& trace_;
    std::filesystem::path outboxPath_;
    std::string session_;
    bool writeOutbox_;
    bool initialized_ = false;
    std::vector<Event> queued_;
    // Set once the outbox is open; cleared by the worker on the first failed write.
    std::atomic<bool> sending_ = false;
    OutboxWriter outbox_; // last: its worker uses the fields above until joined
};

} // namespace kb
