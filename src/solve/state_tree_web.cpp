#include "solve/state_tree.h"

#include "engine/core/log.h"

namespace kb {

// A page cannot fork: the search runs on the desktop (kickback solve), and
// the browser's StateTree has no nodes to start.
struct StateTree::Shared {};

StateTree::StateTree(int jobs) : jobs_(jobs > 0 ? jobs : 1) {}

StateTree::~StateTree() = default;

bool StateTree::StartRoot(const std::function<bool()>&, Player) {
    Log::Error("solve: the browser build cannot start the search's processes; run kickback solve on the desktop");
    return false;
}

void StateTree::Run(std::vector<Task>& tasks, const std::vector<int>&, const std::function<bool()>&) {
    for (Task& task : tasks) task.failed = task.skipped = true;
}

void StateTree::Shutdown() {}

} // namespace kb
