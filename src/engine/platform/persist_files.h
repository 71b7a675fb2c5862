#pragma once
// Makes the files written so far outlast the program. On the desktop the
// file system is the disk and a commit's fsync already did; in the browser
// the files live in memory and are copied to the page's IndexedDB.
namespace kb {

void PersistFiles();

} // namespace kb
