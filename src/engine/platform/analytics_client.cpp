#include "engine/platform/analytics_client.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/session_id.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/wall_clock.h"
#include "engine/util/utf8.h"

namespace kb {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    }
    return "start";
}

std::filesystem::path AnalyticsClient::DefaultOutboxPath() {
    std::filesystem::path dir = KickbackStateDir();
    return dir.empty() ? dir : dir / "analytics.jsonl";
}

AnalyticsClient::AnalyticsClient(Trace& trace, std::filesystem::path outboxPath, bool writeOutbox)
    : trace_(trace), outboxPath_(std::move(outboxPath)), session_(NewSessionId()), writeOutbox_(writeOutbox),
      outbox_(outboxPath_, [this](const nlohmann::json&, const std::optional<std::string>& error) { Written(error); }) {}

void AnalyticsClient::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (!writeOutbox_) {
        // Nothing to open: the events are traced and kept nowhere.
    } else if (outboxPath_.empty()) {
        Log::Warning("analytics: no home folder is known; progression events are dropped");
    } else if (auto error = outbox_.Open()) {
        Log::Warning("analytics: {}; progression events are dropped", *error);
    } else {
        sending_ = true;
        if (auto error = outbox_.Start())
            Log::Warning("analytics: cannot start the outbox writer ({}); progression events are written on the game thread", *error);
    }
    for (const Event& event : queued_) Send(event);
    queued_.clear();
}

void AnalyticsClient::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (name.empty() || !IsValidUtf8(name)) {
        Log::Error("analytics: a progression event needs a name in UTF-8; event dropped");
        return;
    }
    // The name is copied because the caller's view may not outlive a wait in queued_.
    Event event{UtcTimestamp(), status, std::string(name)};
    if (initialized_)
        Send(event);
    else
        queued_.push_back(std::move(event));
}

void AnalyticsClient::Flush() { outbox_.Flush(); }

void AnalyticsClient::Shutdown() { outbox_.Shutdown(); }

void AnalyticsClient::Send(const Event& event) {
    if (!sending_ && writeOutbox_) return;
    std::string_view status = ProgressionStatusName(event.status);
    if (writeOutbox_) outbox_.Post({{"type", "progression"}, {"time", event.time}, {"session", session_}, {"status", status}, {"name", event.name}});
    trace_.Event("analytics", {{"status", status}, {"name", event.name}});
}

void AnalyticsClient::Written(const std::optional<std::string>& error) {
    // exchange returns the old value, so of several failed lines only the first logs. Lines
    // already queued still get their write attempt.
    if (error && sending_.exchange(false))
        Log::Warning("analytics: {}: {}; later progression events are dropped", outboxPath_.string(), *error);
}

} // namespace kb
