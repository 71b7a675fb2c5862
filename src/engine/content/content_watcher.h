#pragma once
// Notices changes to the files of a content folder. Where the system tells
// of changes (inotify), every folder under it is watched and a look costs
// one read of the queue however many files there are: a folder of 20,000
// files must not slow every frame. Elsewhere, or when the system will not
// watch so many folders, each look compares every regular file's
// modification time and size, and every other entry's kind (a folder, a
// link that loops or leads nowhere), with the last look.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace kb {

class ContentWatcher {
public:
    enum class Mode { Notified, Polled };

    /// Takes the first look at `dir`, told of changes where it can be.
    explicit ContentWatcher(std::filesystem::path dir, Mode wanted = Mode::Notified);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    /// True when any file was added, removed or written since the last call
    /// (or since construction); the look it took is the new baseline.
    bool Changed();
    Mode GetMode() const { return notify_ >= 0 ? Mode::Notified : Mode::Polled; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        std::filesystem::file_type type = std::filesystem::file_type::regular;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::filesystem::path, Stamp> Look() const;
    /// The real folders under the content folder, each once (links followed).
    std::vector<std::filesystem::path> Folders() const;
    /// Watches every folder afresh; false (and polling from then on) when
    /// the system cannot.
    bool Watch();
    void StopWatching();

    std::filesystem::path dir_;
    std::map<std::filesystem::path, Stamp> stamps_; ///< when polled
    int notify_ = -1;                               ///< inotify descriptor when notified
};

} // namespace kb
