/*
 * Creates a uniquely named temporary folder, points XDG_STATE_HOME at it, and on destruction
 * restores the variable before deleting the folder.
 */
#include "solve/scratch_state_dir.h"

#include <cstdlib>
#include <string>

namespace kb {

ScratchStateDir::ScratchStateDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kickback-tool-XXXXXX").string();
    // mkdtemp fills in the X's in place. On failure dir_ stays empty, which tells the destructor
    // to leave the environment alone.
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    if (const char* old = std::getenv("XDG_STATE_HOME")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
}

ScratchStateDir::~ScratchStateDir() {
    if (dir_.empty()) return;
    if (hadPrevious_)
        setenv("XDG_STATE_HOME", previous_.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

} // namespace kb
