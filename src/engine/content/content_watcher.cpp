#include "engine/content/content_watcher.h"

#include <set>

namespace kb {

ContentWatcher::ContentWatcher(std::filesystem::path dir) : dir_(std::move(dir)), stamps_(Look()) {}

std::map<std::filesystem::path, ContentWatcher::Stamp> ContentWatcher::Look() const {
    std::map<std::filesystem::path, Stamp> stamps;
    std::error_code ec;
    // Linked folders are walked, each real folder once: a link back up the
    // tree ("templates/a -> .") would otherwise be walked without end.
    std::set<std::filesystem::path> folders{std::filesystem::weakly_canonical(dir_, ec)};
    // A file that vanishes mid-walk is simply not in this look.
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, std::filesystem::directory_options::follow_directory_symlink, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (it->is_directory(fileError) && !folders.insert(std::filesystem::canonical(it->path(), fileError)).second)
            it.disable_recursion_pending();
        // A link that loops or leads nowhere counts too: the loader reports
        // it, so adding one is a change like any other.
        if (!it->is_regular_file(fileError)) {
            stamps.emplace(it->path(), Stamp{{}, 0, it->symlink_status(fileError).type()});
            continue;
        }
        Stamp s{it->last_write_time(fileError), it->file_size(fileError), std::filesystem::file_type::regular};
        if (!fileError) stamps.emplace(it->path(), s);
    }
    return stamps;
}

bool ContentWatcher::Changed() {
    std::map<std::filesystem::path, Stamp> now = Look();
    if (now == stamps_) return false;
    stamps_ = std::move(now);
    return true;
}

} // namespace kb
