#pragma once
// The game-analytics client. Progression events go to a local JSON-lines
// outbox, $XDG_STATE_HOME/kickback/analytics.jsonl (~/.local/state/... when
// unset), one line per event, in the kernel's hands as soon as it is sent:
//   {"type":"progression","time":"2025-03-01T12:34:56.789Z",
//    "session":"<32 hex digits>","status":"start","name":"level_1"}
// "time" is when the game reported the event; "session" names this run.
// Events reported before Initialize wait in memory and go out, in order, when
// it runs. An event is traced as analytics{status,name} when it goes out. An
// outbox that cannot be written is reported once and its events are dropped:
// the game never hears back from analytics. Game thread only.
#include "engine/core/trace.h"
#include "engine/platform/json_lines_file.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsClient {
public:
    /// analytics.jsonl in the game's state folder; empty when no home folder
    /// is known (events are then dropped).
    static std::filesystem::path DefaultOutboxPath();

    explicit AnalyticsClient(Trace& trace, std::filesystem::path outboxPath = DefaultOutboxPath());

    /// Opens the outbox and sends what was reported so far. Once per run; a
    /// second call changes nothing.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    void ProgressionEvent(ProgressionStatus status, std::string_view name);

    const std::string& SessionId() const { return session_; }

private:
    struct Event {
        std::string time;
        ProgressionStatus status;
        std::string name;
    };

    void Send(const Event& event);

    Trace& trace_;
    std::filesystem::path outboxPath_;
    std::string session_;
    bool initialized_ = false;
    JsonLinesFile outbox_;
    std::vector<Event> queued_;
};

} // namespace kb
