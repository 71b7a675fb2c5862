#pragma once
// Values and settings shared by the progress store and its file.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kb {

enum class StoreJournal { Wal, Rollback };
enum class StoreSync { Normal, Full };

struct ProgressStoreSettings {
    StoreJournal journal = StoreJournal::Wal;
    StoreSync sync = StoreSync::Full;
    /// How long one attempt waits for another game's lock (opening, a commit).
    std::chrono::milliseconds busyTimeout{250};
    /// Pending writes waiting this long are shown to the player and traced.
    std::chrono::milliseconds noticeAfter{3000};
    /// How long closing the store waits for pending writes (a lock, a slow disk).
    std::chrono::milliseconds exitWait{3000};
    /// How long opening keeps trying when it meets another game's lock (that
    /// game starting, or mid-commit on a slow disk) before it shows the file
    /// read-only for the run.
    std::chrono::milliseconds openWait{3000};
};

/// Values by key; keys may hold any bytes (a NUL too).
using StoreValues = std::map<std::string, int, std::less<>>;

/// One write: a value for a key, or no value to delete it. An Add or AtLeast
/// is worked out from the value stored when it is committed, not from the
/// one this game read, so another game's writes to the same file in between
/// are kept (its coins added to ours, its level not taken back).
struct StoreChange {
    enum class Op {
        Set,     ///< the value replaces what is stored
        Add,     ///< the value is added to what is stored (0 if none), within 32 bits
        AtLeast, ///< what is stored is raised to the value if it is lower
    };
    std::string key;
    std::optional<int> value;
    Op op = Op::Set;
};

/// What `change` makes of the value `stored` (nothing: no value stored).
std::optional<int> Applied(const StoreChange& change, std::optional<int> stored);

} // namespace kb
