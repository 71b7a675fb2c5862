#include "engine/platform/persist_files.h"

#include <emscripten.h>

namespace kb {

// The copy runs in the background; the page's script (web/index.html's
// Module) keeps one copy going at a time and starts another if files
// changed meanwhile, so a commit right after another is not lost.
void PersistFiles() {
    EM_ASM({ if (Module.persistFiles) Module.persistFiles(); });
}

} // namespace kb
