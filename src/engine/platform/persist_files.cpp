#include "engine/platform/persist_files.h"

namespace kb {

void PersistFiles() {}

} // namespace kb
