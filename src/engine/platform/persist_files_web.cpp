#include "engine/platform/persist_files.h"

#include <emscripten.h>

#include <cstdlib>

namespace kb {

// The copy runs in the background; the page's script (web/index.html's
// Module) keeps one copy going at a time and starts another if files
// changed meanwhile, so a commit right after another is not lost.
void PersistFiles() {
    EM_ASM({ if (Module.persistFiles) Module.persistFiles(); });
}

namespace {

// The page sets Module.storageRefused when the browser refuses IndexedDB.
EM_JS(char*, StorageRefused, (), { return Module.storageRefused ? allocateUTF8(Module.storageRefused) : 0; });

} // namespace

std::optional<std::string> FilesNotKept() {
    char* why = StorageRefused();
    if (!why) return std::nullopt;
    std::string text(why);
    std::free(why);
    return text;
}

} // namespace kb
