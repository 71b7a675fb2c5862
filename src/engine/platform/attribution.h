#pragma once
// The install-attribution SDK's local layer.
//
// Start(config) checks the app token; a bad one is logged (masked) and the
// service stays off. A good one starts a worker thread (OutboxWriter) that
// sends the SDK's packages (at start, the session package) to a local
// outbox, $XDG_STATE_HOME/kickback/attribution.jsonl, one JSON line each.
// The frame never waits on the file: Start only queues. While the app is in
// the background, packages wait unless the configuration allows background
// sending. Shutdown (also run by the destructor) sends what is still queued
// and joins the worker; packages after it are written on the game thread.
//
// The SDK's own log lines go through kb::Log at the configured level. The
// token appears in logs and outbox only masked. Start is traced as
// attribution{event:"start",environment}. Public calls: game thread only.
#include "engine/platform/attribution_config.h"
#include "engine/platform/outbox_writer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kb {

class Trace;

class Attribution {
public:
    /// attribution.jsonl in the game's state folder; empty when no home
    /// folder is known (the service then stays off).
    static std::filesystem::path DefaultOutboxPath();

    /// Without `writeOutbox` (the player's setting, or a run that keeps
    /// nothing) the service starts and traces as usual and keeps its
    /// packages nowhere.
    explicit Attribution(Trace& trace, std::filesystem::path outboxPath = DefaultOutboxPath(), bool writeOutbox = true);
    ~Attribution();
    Attribution(const Attribution&) = delete;
    Attribution& operator=(const Attribution&) = delete;

    /// Starts the service once; later calls are ignored with a warning.
    void Start(const AttributionConfig& config);
    bool IsEnabled() const { return enabled_; }

    /// The app going to or coming from the background (window focus).
    void SetInBackground(bool inBackground);
    /// Waits until every package that may go out now has been written.
    void Flush();
    /// Packages queued but not written (held in the background, or not yet sent).
    size_t Pending() const;
    /// Writes what is queued, background or not, and joins the worker.
    void Shutdown();

private:
    void HoldWhileNotAllowed();
    void Sent(const nlohmann::json& package, const std::optional<std::string>& error) const;
    void SdkLog(AttributionLogLevel level, const std::string& text) const;

    Trace& trace_;
    std::filesystem::path outboxPath_;
    std::optional<AttributionConfig> config_; // set once by Start, then read-only
    bool writeOutbox_;
    bool enabled_ = false;
    bool inBackground_ = false;
    OutboxWriter sender_; // last: its worker reads config_ until joined
};

} // namespace kb
