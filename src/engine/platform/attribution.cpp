#include "engine/platform/attribution.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/session_id.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/wall_clock.h"

namespace kb {

std::filesystem::path Attribution::DefaultOutboxPath() {
    std::filesystem::path dir = KickbackStateDir();
    return dir.empty() ? dir : dir / "attribution.jsonl";
}

Attribution::Attribution(Trace& trace, std::filesystem::path outboxPath, bool writeOutbox)
    : trace_(trace), outboxPath_(std::move(outboxPath)), writeOutbox_(writeOutbox),
      sender_(outboxPath_, [this](const nlohmann::json& package, const std::optional<std::string>& error) { Sent(package, error); }) {}

Attribution::~Attribution() { Shutdown(); }

void Attribution::Start(const AttributionConfig& config) {
    if (config_) {
        Log::Warning("attribution: already started; ignored");
        return;
    }
    const std::string masked = MaskedAppToken(config.AppToken());
    if (!IsValidAppToken(config.AppToken())) {
        Log::Error("attribution: the app token {} is not 12 lower-case letters and digits "
                   "(check KICKBACK_ATTRIBUTION_TOKEN); attribution stays off",
                   masked.empty() ? "(empty)" : masked);
        return;
    }
    if (writeOutbox_ && outboxPath_.empty()) {
        Log::Warning("attribution: no home folder is known; attribution stays off");
        return;
    }
    config_ = config;
    HoldWhileNotAllowed();
    // Without a thread (the browser's page has none) the sender writes on the game thread, as analytics does.
    if (auto error = writeOutbox_ ? sender_.Start() : std::nullopt)
        Log::Warning("attribution: cannot start its sender thread ({}); packages are written on the game thread", *error);
    const std::string_view environment = AttributionEnvironmentName(config.Environment());
    if (writeOutbox_) sender_.Post({{"type", "session"},
                  {"time", UtcTimestamp()},
                  {"session", NewSessionId()},
                  {"app_token", masked},
                  {"environment", environment},
                  {"log_level", AttributionLogLevelName(config_->LogLevel())},
                  {"send_in_background", config.SendInBackground()}});
    enabled_ = true;
    SdkLog(AttributionLogLevel::Info, fmt::format("attribution: started in {} with app token {}", environment, masked));
    trace_.Event("attribution", {{"event", "start"}, {"environment", environment}});
}

void Attribution::SetInBackground(bool inBackground) {
    inBackground_ = inBackground;
    HoldWhileNotAllowed();
}

void Attribution::Flush() { sender_.Flush(); }

size_t Attribution::Pending() const { return sender_.Pending(); }

void Attribution::Shutdown() { sender_.Shutdown(); }

void Attribution::HoldWhileNotAllowed() {
    // Before Start there is no configuration to consult, so SetInBackground only stores its flag
    // and Start applies it later.
    if (config_) sender_.SetHeld(inBackground_ && !config_->SendInBackground());
}

void Attribution::Sent(const nlohmann::json& package, const std::optional<std::string>& error) const {
    // Runs on the worker while there is one, otherwise on the thread that posted. Success is
    // logged at Debug, which the default level of Info hides.
    if (error)
        SdkLog(AttributionLogLevel::Error, "attribution: " + *error + "; package dropped");
    else
        SdkLog(AttributionLogLevel::Debug, fmt::format("attribution: {} package sent", package.value("type", "")));
}

void Attribution::SdkLog(AttributionLogLevel level, const std::string& text) const {
    if (level < config_->LogLevel()) return;
    switch (level) {
    // The SDK's info is start-up chatter: the player sees only its warnings and errors.
    case AttributionLogLevel::Verbose:
    case AttributionLogLevel::Debug:
    case AttributionLogLevel::Info: Log::Debug("{}", text); break;
    case AttributionLogLevel::Warn: Log::Warning("{}", text); break;
    default: Log::Error("{}", text); break;
    }
}

} // namespace kb
