#pragma once
// `kickback reset`: starts the game again from level 1 by removing the
// progress store (its file and SQLite's journal files beside it). Asks
// first on `in` unless `yes`; anything but "y" or "yes" keeps the progress.
#include <filesystem>
#include <iosfwd>

namespace kb {

/// 0 when the progress is gone, there was none or the player kept it; 1
/// when a file could not be removed.
int ResetProgress(const std::filesystem::path& store, bool yes, std::istream& in, std::ostream& out);

} // namespace kb
