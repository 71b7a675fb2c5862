#include "engine/platform/attribution.h"

#include "engine/core/log.h"
#include "engine/platform/session_id.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/wall_clock.h"

#include <system_error>

namespace kb {

std::filesystem::path Attribution::DefaultOutboxPath() {
    std::filesystem::path dir = KickbackStateDir();
    return dir.empty() ? dir : dir / "attribution.jsonl";
}

Attribution::Attribution(Trace& trace, std::filesystem::path outboxPath)
    : trace_(trace), outboxPath_(std::move(outboxPath)) {}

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
    if (outboxPath_.empty()) {
        Log::Warning("attribution: no home folder is known; attribution stays off");
        return;
    }
    config_ = config;
    const std::string_view environment = AttributionEnvironmentName(config.Environment());
    queue_.push_back({{"type", "session"},
                      {"time", UtcTimestamp()},
                      {"session", NewSessionId()},
                      {"app_token", masked},
                      {"environment", environment},
                      {"log_level", AttributionLogLevelName(config_->LogLevel())},
                      {"send_in_background", config.SendInBackground()}});
    try {
        worker_ = std::thread(&Attribution::Run, this);
    } catch (const std::system_error& error) {
        Log::Error("attribution: cannot start its sender ({}); attribution stays off", error.what());
        queue_.clear();
        return;
    }
    enabled_ = true;
    SdkLog(AttributionLogLevel::Info, fmt::format("attribution: started in {} with app token {}", environment, masked));
    trace_.Event("attribution", {{"event", "start"}, {"environment", environment}});
}

void Attribution::SetInBackground(bool inBackground) {
    std::lock_guard lock(mutex_);
    inBackground_ = inBackground;
    wake_.notify_all();
    idle_.notify_all();
}

void Attribution::Flush() {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) return;
    idle_.wait(lock, [&] { return !sending_ && (queue_.empty() || !MaySend()); });
}

size_t Attribution::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (sending_ ? 1 : 0);
}

void Attribution::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

void Attribution::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || (!queue_.empty() && MaySend()); });
        if (queue_.empty()) break; // stopping, with nothing left
        nlohmann::json package = std::move(queue_.front());
        queue_.pop_front();
        sending_ = true;
        lock.unlock();

        std::optional<std::string> error;
        if (!outbox_.IsOpen()) error = outbox_.Open(outboxPath_);
        if (!error) error = outbox_.Append(package);
        if (error)
            SdkLog(AttributionLogLevel::Error, "attribution: " + *error + "; package dropped");
        else
            SdkLog(AttributionLogLevel::Debug, fmt::format("attribution: {} package sent", package.value("type", "")));

        lock.lock();
        sending_ = false;
        idle_.notify_all();
    }
    outbox_.Close();
}

void Attribution::SdkLog(AttributionLogLevel level, const std::string& text) const {
    if (level < config_->LogLevel()) return;
    switch (level) {
    case AttributionLogLevel::Verbose:
    case AttributionLogLevel::Debug: Log::Debug("{}", text); break;
    case AttributionLogLevel::Info: Log::Info("{}", text); break;
    case AttributionLogLevel::Warn: Log::Warning("{}", text); break;
    default: Log::Error("{}", text); break;
    }
}

} // namespace kb
