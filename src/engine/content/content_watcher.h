#pragma once
// Notices changes to the files of a content folder: every regular file under
// it by its modification time and size, every other entry (a folder, a link
// that loops or leads nowhere) by its kind, compared with the last look.
// Polling (no inotify): a content folder is a few dozen small files.
#include <cstdint>
#include <filesystem>
#include <map>

namespace kb {

class ContentWatcher {
public:
    /// Takes the first look at `dir`.
    explicit ContentWatcher(std::filesystem::path dir);

    /// True when any file was added, removed or written since the last call
    /// (or since construction); the look it took is the new baseline.
    bool Changed();

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        std::filesystem::file_type type = std::filesystem::file_type::regular;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::filesystem::path, Stamp> Look() const;

    std::filesystem::path dir_;
    std::map<std::filesystem::path, Stamp> stamps_;
};

} // namespace kb
