#pragma once
// `kickback reset`: starts the game again from level 1 by removing the
// progress store (its file, SQLite's journal files and its lock file beside
// it); the settings, in a file of their own, stay. Asks first on `in`
// unless `yes`; anything but "y" or "yes" keeps the progress. ":memory:"
// names no file: there is nothing to remove.
#include <filesystem>
#include <iosfwd>

namespace kb {

/// 0 when the progress is gone, there was none or the player kept it; 1
/// when a file could not be removed.
int ResetProgress(const std::filesystem::path& store, bool yes, std::istream& in, std::ostream& out);

} // namespace kb
