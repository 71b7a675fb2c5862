/*
 * Formats the current UTC time as text, with both formats built from the same clock reading
 * helper.
 */
#include "engine/platform/wall_clock.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace kb {
namespace {

std::tm UtcNow(int* milliseconds) {
    auto now = std::chrono::system_clock::now();
    // Seconds and milliseconds come from one reading, so they agree: 1999 ms splits into second 1
    // and 999.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    *milliseconds = static_cast<int>(ms % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return utc;
}

} // namespace

std::string UtcTimestamp() {
    int ms = 0;
    std::tm t = UtcNow(&ms);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec, ms);
}

std::string FileTimestamp() {
    int ms = 0;
    std::tm t = UtcNow(&ms);
    // Without milliseconds, two calls within the same second return the same text.
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec);
}

} // namespace kb
