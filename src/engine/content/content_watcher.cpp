#include "engine/content/content_watcher.h"

#include <set>
#include <unistd.h>
// The browser's file system tells no changes: there the watcher polls.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#endif

namespace kb {
namespace {

namespace fs = std::filesystem;

// Linked folders are walked, each real folder once: a link back up the tree
// ("templates/a -> .") would otherwise be walked without end. A file that
// vanishes mid-walk is simply not in this walk.
template <class Visit> void Walk(const fs::path& dir, Visit&& visit) {
    std::error_code ec;
    std::set<fs::path> folders{fs::weakly_canonical(dir, ec)};
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (it->is_directory(fileError) && !folders.insert(fs::canonical(it->path(), fileError)).second)
            it.disable_recursion_pending();
        visit(*it);
    }
}

} // namespace

ContentWatcher::ContentWatcher(fs::path dir, Mode wanted) : dir_(std::move(dir)) {
    if (wanted == Mode::Notified && Watch()) return;
    stamps_ = Look();
}

ContentWatcher::~ContentWatcher() { StopWatching(); }

std::map<fs::path, ContentWatcher::Stamp> ContentWatcher::Look() const {
    std::map<fs::path, Stamp> stamps;
    Walk(dir_, [&](const fs::directory_entry& entry) {
        std::error_code fileError;
        // A link that loops or leads nowhere counts too: the loader reports
        // it, so adding one is a change like any other.
        if (!entry.is_regular_file(fileError)) {
            stamps.emplace(entry.path(), Stamp{{}, 0, entry.symlink_status(fileError).type()});
            return;
        }
        Stamp s{entry.last_write_time(fileError), entry.file_size(fileError), fs::file_type::regular};
        if (!fileError) stamps.emplace(entry.path(), s);
    });
    return stamps;
}

std::vector<fs::path> ContentWatcher::Folders() const {
    std::vector<fs::path> folders{dir_};
    Walk(dir_, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        if (entry.is_directory(ec)) folders.push_back(entry.path());
    });
    return folders;
}

bool ContentWatcher::Watch() {
    StopWatching();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ < 0) return false;
    // Every way a folder's entries change: written, made, removed, renamed,
    // linked, their mode; the folder itself moved or removed.
    constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                 IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    for (const fs::path& folder : Folders()) {
        if (::inotify_add_watch(notify_, folder.c_str(), kEvents) >= 0) continue;
        // Past the system's number of watches: polling sees every file.
        StopWatching();
        return false;
    }
    return true;
#else
    return false;
#endif
}

void ContentWatcher::StopWatching() {
    if (notify_ >= 0) ::close(notify_);
    notify_ = -1;
}

bool ContentWatcher::Changed() {
    if (notify_ >= 0) {
        char events[4096];
        bool changed = false;
        while (::read(notify_, events, sizeof events) > 0) changed = true;
        // Folders may have come or gone: watch them afresh before the reload
        // reads anything, so a change made during it is told next time.
        if (changed && !Watch()) stamps_ = Look();
        return changed;
    }
    std::map<fs::path, Stamp> now = Look();
    if (now == stamps_) return false;
    stamps_ = std::move(now);
    return true;
}

} // namespace kb
