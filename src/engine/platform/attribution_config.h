#pragma once
// How the install-attribution service is set up: the app token identifying
// the game to the service, the environment (sandbox for testing, production
// for players), the SDK's own log level and whether it may send while the app
// is in the background.
//
// The token is a build setting: the CMake cache variable
// KICKBACK_ATTRIBUTION_TOKEN, checked when the build is configured and again
// when it compiles. A run can override it with the environment variable of
// the same name; that value is checked when the service starts, and a bad one
// keeps the service off. The token is never logged in the clear.
#include <string>
#include <string_view>

namespace kb {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// "sandbox" or "production".
std::string_view AttributionEnvironmentName(AttributionEnvironment environment);
/// "verbose", "debug", "info", "warn", "error", "assert" or "suppress".
std::string_view AttributionLogLevelName(AttributionLogLevel level);

/// Exactly 12 characters, each a lower-case ASCII letter or a digit.
constexpr bool IsValidAppToken(std::string_view token) {
    if (token.size() != 12) return false;
    for (char c : token)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

/// A form safe for logs: the first two characters of a token of 8 or more
/// (when they are letters or digits), then one '*' per hidden character.
std::string MaskedAppToken(std::string_view token);

/// The KICKBACK_ATTRIBUTION_TOKEN environment variable when set and not
/// empty, else the build's token. Not checked here: Start checks it.
std::string AttributionAppToken();

class AttributionConfig {
public:
    /// allowSuppressLogLevel: whether SetLogLevel(Suppress) may silence the
    /// SDK completely; without it Suppress reads as Assert, the most severe
    /// level that still logs.
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel = false)
        : appToken_(std::move(appToken)), environment_(environment), allowSuppress_(allowSuppressLogLevel) {}

    void SetLogLevel(AttributionLogLevel level) { logLevel_ = level; }
    void SetSendInBackground(bool send) { sendInBackground_ = send; }

    const std::string& AppToken() const { return appToken_; }
    AttributionEnvironment Environment() const { return environment_; }
    /// The level in force (Suppress becomes Assert unless it was allowed).
    AttributionLogLevel LogLevel() const;
    bool SendInBackground() const { return sendInBackground_; }

private:
    std::string appToken_;
    AttributionEnvironment environment_;
    bool allowSuppress_;
    AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
    bool sendInBackground_ = false;
};

} // namespace kb
