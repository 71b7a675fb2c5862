/*
 * Keeps one process-wide list of sound names, sorted and replaced whole on each SetSounds call.
 */
#include "engine/content/program_names.h"

#include <algorithm>

namespace kb {

ProgramNames& ProgramNames::Get() {
    static ProgramNames names;
    return names;
}

void ProgramNames::SetSounds(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    sounds_ = std::move(names);
}

} // namespace kb
