#pragma once
// Makes the files written so far outlast the program. On the desktop the
// file system is the disk and a commit's fsync already did; in the browser
// the files live in memory and are copied to the page's IndexedDB.
#include <optional>
#include <string>

namespace kb {

void PersistFiles();
/// Why files written now would not outlast the program (a browser that
/// refuses IndexedDB), or nothing.
std::optional<std::string> FilesNotKept();

} // namespace kb
