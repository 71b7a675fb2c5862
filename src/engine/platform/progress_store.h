#pragma once
// The player's progress: integer values by key, kept in SQLite.
//
// Durability. WAL journal with synchronous=FULL: the WAL is fsync'd at every
// commit, so a value is on disk when SetInt returns and survives a crash of
// the game and a power loss. synchronous=NORMAL would also survive a crash
// (the commit is in the kernel's page cache) but may lose the last commits on
// power loss, and on a phone or laptop the battery running out is an ordinary
// way for a session to end. The game writes a handful of values per level
// (level end, shop, settings), never per frame, and FULL costs one fsync per
// write (bench/store_bench.cpp measures it), so the cheap option would buy
// nothing the player could see.
//
// Opening. A file that is not a store of ours (not SQLite, failing the
// integrity check, truncated, zero length, another schema) is moved aside as
// "<name>.broken-<UTC time>", together with its journal, with one warning, and
// a fresh store starts. A new store is built under a temporary name and
// renamed into place, so an interrupted first start never leaves a
// half-made or empty file behind: a zero-length file is therefore never ours
// and counts as broken. A file made by a newer game, or one that cannot be
// read or written (locked, read-only, missing folder), is left untouched.
// Opening is serialised between processes by flock on "<name>.lock".
//
// Sharing. Two games on one file are safe: SQLite's locking. If the file stays
// locked longer than the busy timeout, or stops taking writes, the store logs
// one warning and carries on in memory (with the values it could still read)
// for the rest of the run: the game keeps working, the rest of that session's
// progress is not saved.
//
// Keys and values only ever reach SQLite as bound parameters. Every write is
// traced as prefs{key,value} (value null for a deleted key). Game thread only.
#include "engine/core/trace.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kb {

enum class StoreJournal { Wal, Rollback };
enum class StoreSync { Normal, Full };

struct ProgressStoreSettings {
    StoreJournal journal = StoreJournal::Wal;
    StoreSync sync = StoreSync::Full;
    /// How long a write waits for another game's lock before the store gives
    /// up on the file.
    std::chrono::milliseconds busyTimeout{250};
};

class ProgressStore {
public:
    /// The path that keeps everything in memory and touches no file.
    static constexpr std::string_view kInMemory = ":memory:";

    /// $XDG_DATA_HOME/kickback/progress.db (or ~/.local/share/...); ":memory:"
    /// when no home folder is known.
    static std::string DefaultPath();

    /// Opens (creating it and its folders if needed) the store at path, or an
    /// in-memory store for ":memory:". Never fails: problems are logged and the
    /// store carries on in memory.
    ProgressStore(Trace& trace, const std::string& path, const ProgressStoreSettings& settings = {});
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0);
    /// Durable when it returns (unless the store has fallen back to memory).
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);

    /// False for ":memory:" and after falling back to memory.
    bool IsPersistent() const { return persistent_; }
    const std::string& Path() const { return path_; }

private:
    enum Query { kGet, kSet, kDelete, kQueryCount };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

    void OpenFile();
    void OpenFileLocked(const std::filesystem::path& file);
    std::optional<std::string> OpenExisting(const std::filesystem::path& file, bool* broken);
    std::optional<std::string> CreateStore(const std::filesystem::path& file) const;
    bool Prepare();
    void FallBackToMemory(const std::string& reason);
    void UseMemory(bool keepValues);
    void CloseDatabase();
    bool CheckKey(std::string_view key, const char* operation) const;
    bool Run(Query query, std::string_view key, int value, std::optional<int64_t>* result);

    Trace& trace_;
    std::string path_;
    ProgressStoreSettings settings_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    std::array<Statement, kQueryCount> queries_;
};

} // namespace kb
