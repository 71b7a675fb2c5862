/*
 * Desktop build: both calls do nothing and answer at once.
 */
#include "engine/platform/persist_files.h"

namespace kb {

void PersistFiles() {}

std::optional<std::string> FilesNotKept() { return std::nullopt; }

} // namespace kb
