#pragma once
// The progress store's SQLite file: opening it (checks, repairs, read-only
// fallbacks) and committing changes to it. Opening runs on the game thread at
// start; afterwards a StoreFile is used by the store's writer thread only.
//
// Opening. A path that exists and is not a regular file (a device, a folder,
// a dangling link) is refused before anything opens or moves it. A file that
// is not a store of ours (not SQLite, failing the integrity check, truncated,
// zero length, our mark on tables that are not ours) is moved aside as
// "<name>.broken-<UTC time>", together with its journal, with one warning, and
// a fresh store starts. A new store is built under a temporary name and
// renamed into place, so an interrupted first start never leaves a half-made
// or empty file behind: a zero-length file is therefore never ours and counts
// as broken. Tables other than ours are left alone. A file that can be read
// but not written (read-only file or folder, a newer game's store, a full
// disk, another game holding it locked) is shown read-only: its values are
// read and nothing is written to it. Another program's database (a sound
// SQLite file without our mark) is left as it is, and progress is kept in
// memory for the run. Opening is serialised between processes
// by flock on "<name>.lock". A lock met while opening (the open lock, or
// SQLite's) is waited out with growing pauses for up to `openWait`: a game
// starting on a busy machine while another opens or commits must not lose
// its saves for the whole run to one busy timeout.
#include "engine/platform/store_types.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kb {

/// SQLite's application id of our stores ("KBPS"): marks the file as ours.
inline constexpr int kStoreApplicationId = 0x4B425053;

class StoreFile;

struct StoreOpening {
    enum class Mode { Writable, ReadOnly, Memory };
    Mode mode = Mode::Memory;
    std::unique_ptr<StoreFile> file; ///< Writable only
    StoreValues values;              ///< what the file holds (Writable, ReadOnly)
    std::string reason;              ///< why not Writable
};

class StoreFile {
public:
    /// Opens path (absolute or relative, never ":memory:"). Logs the one
    /// warning about a file moved aside itself; the caller reports `reason`.
    static StoreOpening Open(const std::string& path, const ProgressStoreSettings& settings);
    /// Why `path` can never be a store's file (it exists and is neither a
    /// regular file nor a link to one); nothing when it can. Whoever opens,
    /// moves or removes a store's files asks first.
    static std::optional<std::string> Refusal(const std::filesystem::path& path);
    /// Why the regular file `path` is not a store of ours to remove (not an
    /// SQLite file, or another program's database), read from its header
    /// alone so a damaged store of ours still counts as ours; nothing when
    /// it is ours, empty or absent.
    static std::optional<std::string> NotOurs(const std::filesystem::path& path);
    /// The files SQLite keeps beside a store: its -wal, -shm and -journal.
    static std::array<std::filesystem::path, 3> Companions(const std::filesystem::path& path);
    /// The file whose flock orders the openings of a store: "<name>.lock".
    static std::filesystem::path LockFile(const std::filesystem::path& path);
    /// The store's file, then its companions.
    static std::array<std::filesystem::path, 4> WithCompanions(const std::filesystem::path& path);
    /// Every file a store at `path` may touch: the file, its companions, its
    /// open lock and the fresh store made under a temporary name, each under
    /// the name given and under the name a link resolves to (SQLite names its
    /// companions after the file a link names). No output may be one of them.
    static std::vector<std::filesystem::path> Names(const std::filesystem::path& path);

    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    /// Commits every change in one transaction: all of them or none. Returns
    /// why it could not.
    std::optional<std::string> Commit(const std::vector<StoreChange>& changes);
    /// Closes the connection and opens the file again, after a run of failed
    /// commits (the file may have been replaced or its disk remounted).
    void Reopen();

private:
    StoreFile(std::filesystem::path file, const ProgressStoreSettings& settings);
    /// One attempt of Open; `busy` tells that it met a lock held by another.
    static StoreOpening TryOpen(const std::filesystem::path& file, const std::string& path,
                                const ProgressStoreSettings& settings, bool* busy);
    /// Opens and checks the file for writing; `broken` tells a file that is
    /// not ours, `busy` a lock held by another connection.
    bool Connect(std::string* error, bool* broken, bool* busy = nullptr);
    /// The checks and settings of Connect on the opened connection.
    bool ConnectChecked(std::string* error, bool* broken);
    void Close();

    std::filesystem::path file_;
    ProgressStoreSettings settings_;
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, 3> set_{}; ///< by StoreChange::Op
    sqlite3_stmt* delete_ = nullptr;
};

} // namespace kb
