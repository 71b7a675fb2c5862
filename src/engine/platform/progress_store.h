#pragma once
// The player's progress: integer values by key, kept in SQLite.
//
// Reads come from the values loaded at opening and kept up to date by every
// write, so the game thread never touches the file after opening. Writes go
// to a writer thread (StoreWriter) that commits them; Flush waits for that.
// A frame's writes are handed over together at the start of the next frame
// (Poll): one commit for them all, and waking the writer, which costs tens
// of microseconds on some machines, stays out of the frame that wrote (a
// win's frame is the level's busiest).
//
// Durability. WAL journal with synchronous=FULL: the WAL is fsync'd at every
// commit, so a committed value survives a crash of the game and a power loss.
// synchronous=NORMAL would also survive a crash but may lose the last commits
// on power loss, and the battery running out is an ordinary way for a
// session on a phone or laptop to end. The fsync costs a few milliseconds;
// it happens on the writer thread, so the player never sees it.
//
// Values that belong together (a win's level and coins) are written with
// SetInts: one transaction, so a crash keeps both or neither.
//
// Sharing. Two games on one file are safe: SQLite's locking, and a commit
// that meets the other game's lock is retried until it lands. Each game reads
// the values it found at start and its own writes. What both may change (a
// win's coins and level) is written as a change to the stored value, worked
// out inside the commit (StoreChange::Op), so neither game's win is lost to
// the other's: coins are added to what is stored, the level only raised.
//
// Trouble. Opening (StoreFile) refuses what is not a regular file, moves
// aside what is not a store, and shows a file it cannot write read-only;
// then (and where the files would not be kept) SavesNothing() is true and the
// first frame traces store{saving:false,reason}. When
// writes have been pending for longer than `noticeAfter`, SavingFails() turns
// true (the game shows a notice), a warning is logged and the trace gets
// store{saving:false,reason}; store{saving:true} once they land. Closing the
// store waits up to `exitWait` for pending writes, then logs what was lost.
//
// Every write is traced as prefs{key,value} (value null for a deleted key).
// Game thread only.
#include "engine/platform/store_types.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb {

class Trace;

class StoreWriter;

class ProgressStore {
public:
    /// The path that keeps everything in memory and touches no file.
    static constexpr std::string_view kInMemory = ":memory:";

    /// $XDG_DATA_HOME/kickback/progress.db (or ~/.local/share/...); ":memory:"
    /// when no home folder is known.
    static std::string DefaultPath();

    /// Opens (creating it and its folders if needed) the store at path, or an
    /// in-memory store for ":memory:". Never fails: problems are logged and the
    /// store carries on read-only or in memory.
    ProgressStore(Trace& trace, const std::string& path, const ProgressStoreSettings& settings = {});
    /// Flushes pending writes, waiting at most `exitWait`.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    /// Several values in one transaction: a crash keeps all of them or none.
    void SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
    /// Several changes (set, add, raise) in one transaction, each applied to
    /// the value stored when it commits; this game reads them applied to the
    /// values it knows.
    void Change(std::vector<StoreChange> changes);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    /// Waits until every write so far is committed; false if `timeout` passed
    /// first (or nothing is saved: read-only, memory).
    bool Flush(std::chrono::milliseconds timeout);
    /// Once a frame, on the game thread, at its start: hands the last
    /// frame's writes to the writer and notices writes that keep failing.
    void Poll();

    /// True while writes go to a file.
    bool IsPersistent() const { return writer_ != nullptr; }
    /// A file's progress is shown but nothing is saved this run.
    bool IsReadOnly() const { return readOnly_; }
    /// Writes have been pending for longer than `noticeAfter`.
    bool SavingFails() const { return savingFails_; }
    /// A store that was to keep progress keeps none this run (read-only, in
    /// memory instead of its file, a browser that refuses IndexedDB).
    bool SavesNothing() const { return !notSaved_.empty(); }
    const std::string& Path() const { return path_; }

private:
    bool CheckKey(std::string_view key, const char* operation) const;
    void Save(std::vector<StoreChange> changes);
    /// Queues the writes not yet handed to the writer.
    void Send();

    Trace& trace_;
    std::string path_;
    ProgressStoreSettings settings_;
    StoreValues values_;
    std::unique_ptr<StoreWriter> writer_;
    std::vector<StoreChange> unsent_;  ///< written since the last Send
    uint64_t lastTicket_ = 0;
    bool readOnly_ = false;
    bool savingFails_ = false;
    std::string notSaved_; ///< why nothing is saved this run; empty while it is
    bool notSavedTold_ = false;
};

} // namespace kb
