/*
 * Supplies the values Attribution::Start logs and records: names for the settings, a masked token
 * and the log level after the suppress rule. Nothing here keeps state between calls.
 */
#include "engine/platform/attribution_config.h"

#include <algorithm>
#include <cstdlib>

namespace kb {

// Uses the same constexpr test as Start, so the build and the running game cannot disagree on what
// a valid token is.
static_assert(IsValidAppToken(KICKBACK_ATTRIBUTION_TOKEN),
              "KICKBACK_ATTRIBUTION_TOKEN must be 12 lower-case letters and digits");

std::string_view AttributionEnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

std::string_view AttributionLogLevelName(AttributionLogLevel level) {
    switch (level) {
    case AttributionLogLevel::Verbose: return "verbose";
    case AttributionLogLevel::Debug: return "debug";
    case AttributionLogLevel::Info: return "info";
    case AttributionLogLevel::Warn: return "warn";
    case AttributionLogLevel::Error: return "error";
    case AttributionLogLevel::Assert: return "assert";
    case AttributionLogLevel::Suppress: return "suppress";
    }
    return "info";
}

std::string MaskedAppToken(std::string_view token) {
    constexpr size_t kMostStars = 32; // a long wrong value need not fill a line
    // A 12-character token shows 2 characters and 10 stars, one of 7 shows 7 stars, and one of 40
    // shows 2 and stops at 32 stars. As 2 are shown only from length 8 up, the subtraction below
    // cannot wrap.
    size_t shown = token.size() >= 8 ? 2 : 0;
    std::string masked;
    for (size_t i = 0; i < shown; ++i) {
        char c = token[i];
        // The '?' keeps control characters and stray bytes of a malformed value out of the log.
        masked.push_back((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '?');
    }
    masked.append(std::min(token.size() - shown, kMostStars), '*');
    return masked;
}

std::string AttributionAppToken() {
    if (const char* value = std::getenv("KICKBACK_ATTRIBUTION_TOKEN"); value && *value) return value;
    return KICKBACK_ATTRIBUTION_TOKEN;
}

AttributionLogLevel AttributionConfig::LogLevel() const {
    if (logLevel_ == AttributionLogLevel::Suppress && !allowSuppress_) return AttributionLogLevel::Assert;
    return logLevel_;
}

} // namespace kb
