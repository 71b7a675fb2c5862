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

/// One write: a value for a key, or no value to delete it.
struct StoreChange {
    std::string key;
    std::optional<int> value;
};

} // namespace kb
