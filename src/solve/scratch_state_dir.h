#pragma once
// A private state folder for games played by the tools (the solver, the
// levels check): their service outboxes (analytics, attribution) go there
// and are removed with it, instead of filling the player's own with
// thousands of played-out levels. Points XDG_STATE_HOME at it while alive.
#include <filesystem>

namespace kb {

class ScratchStateDir {
public:
    ScratchStateDir();
    ~ScratchStateDir();
    ScratchStateDir(const ScratchStateDir&) = delete;
    ScratchStateDir& operator=(const ScratchStateDir&) = delete;

private:
    std::filesystem::path dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace kb
