#pragma once
// The progress store's writer thread: commits queued changes to the file off
// the game thread, so the game never waits for an fsync.
//
// Every batch queued is committed whole (one transaction, possibly with the
// batches queued after it) and acknowledged only once its commit returned.
// A commit that fails (another game holding the lock, a full disk, an I/O
// error) is retried with growing pauses (5 ms doubling up to half a second),
// for as long as the run lasts: the store never gives up on the file. After
// a run of failures the connection is opened again, in case the file was
// replaced or its disk came back.
//
// Where no thread can be started (the browser's page has none), each batch
// is committed on the caller's thread as it is queued, and a failed one
// is tried again with the next batch, a flush or the stop.
#include "engine/platform/store_types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kb {

class StoreFile;

class StoreWriter {
public:
    using Clock = std::chrono::steady_clock;

    explicit StoreWriter(std::unique_ptr<StoreFile> file);
    /// Stops with the default bounded wait (see Stop).
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    /// Queues one batch; returns its ticket.
    uint64_t Queue(std::vector<StoreChange> changes);
    /// True once every batch up to `ticket` is committed; waits at most `timeout`.
    bool WaitCommitted(uint64_t ticket, std::chrono::milliseconds timeout);

    struct Status {
        size_t pending = 0;          ///< batches not yet committed
        Clock::time_point oldest;    ///< when the oldest of them was queued
        std::string lastError;       ///< why the last commit failed ("" after a success)
    };
    Status GetStatus() const;

    /// Commits what is pending, retrying until `wait` has passed, then ends
    /// the thread. Returns the changes that could not be committed.
    std::vector<StoreChange> Stop(std::chrono::milliseconds wait);

private:
    struct Batch {
        uint64_t ticket;
        Clock::time_point queued;
        std::vector<StoreChange> changes;
    };
    void Run();
    /// Commits what is queued, with the lock held (let go during the commit); the error, if it failed.
    std::optional<std::string> CommitQueued(std::unique_lock<std::mutex>& lock);
    /// Without the thread: one attempt at committing what is queued.
    void CommitHere();
    std::vector<StoreChange> TakeQueued();

    std::unique_ptr<StoreFile> file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // work queued, or stop
    std::condition_variable committed_; // a commit landed
    std::deque<Batch> queue_;
    uint64_t nextTicket_ = 1;
    uint64_t lastCommitted_ = 0;
    std::string lastError_;
    bool stopping_ = false;
    int failures_ = 0;  ///< commits failed in a row
    Clock::time_point stopDeadline_;
    std::thread thread_;
};

} // namespace kb
