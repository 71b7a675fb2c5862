#pragma once
// Wall-clock time as text, for records that leave the game (outboxes, names
// of files moved aside). Game time lives in the frame loop, not here.
#include <string>

namespace kb {

/// ISO 8601 in UTC with milliseconds: "2025-03-01T12:34:56.789Z".
std::string UtcTimestamp();
/// Compact UTC time usable in a file name: "20250301T123456Z".
std::string FileTimestamp();

} // namespace kb
