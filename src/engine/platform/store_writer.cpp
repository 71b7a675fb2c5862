/*
 * Takes batches of changes from the game thread and commits them to the store file from a worker
 * thread. Queue appends a batch under the mutex and wakes Run, which hands the whole queue to
 * CommitQueued. A success removes those batches, raises lastCommitted_ and wakes the waiters in
 * WaitCommitted; a failure leaves them queued for the next attempt. Stop sets a deadline, joins
 * the thread and returns whatever is still queued.
 */
#include "engine/platform/store_writer.h"

#include "engine/platform/persist_files.h"
#include "engine/platform/store_file.h"

#include <algorithm>
#include <system_error>

namespace kb {
namespace {

constexpr std::chrono::milliseconds kFirstPause{5};
constexpr std::chrono::milliseconds kLongestPause{500};
constexpr int kFailuresBeforeReopening = 8;

} // namespace

StoreWriter::StoreWriter(std::unique_ptr<StoreFile> file) : file_(std::move(file)) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No threads here (the browser): batches are committed as they are queued.
    }
}

// The changes Stop returns are dropped here, so an owner that wants the uncommitted ones must call
// Stop itself first.
StoreWriter::~StoreWriter() { Stop(std::chrono::milliseconds(3000)); }

uint64_t StoreWriter::Queue(std::vector<StoreChange> changes) {
    std::lock_guard lock(mutex_);
    // The ticket is drawn under the same lock as the push, so queue order is ticket order and the
    // single number lastCommitted_ can vouch for every earlier batch.
    const uint64_t ticket = nextTicket_++;
    queue_.push_back(Batch{ticket, Clock::now(), std::move(changes)});
    wake_.notify_one();
    if (!thread_.joinable()) CommitHere();
    return ticket;
}

bool StoreWriter::WaitCommitted(uint64_t ticket, std::chrono::milliseconds timeout) {
    if (!thread_.joinable()) {
        CommitHere(); // no wait: the page cannot sleep, a failed commit waits for the next batch
        return lastCommitted_ >= ticket;
    }
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a ticket that is already committed returns true
    // at once, even with a zero timeout.
    return committed_.wait_for(lock, timeout, [&] { return lastCommitted_ >= ticket; });
}

StoreWriter::Status StoreWriter::GetStatus() const {
    std::lock_guard lock(mutex_);
    Status status;
    status.pending = queue_.size();
    // With nothing pending, oldest keeps its default value and is no real queueing time.
    if (!queue_.empty()) status.oldest = queue_.front().queued;
    status.lastError = lastError_;
    return status;
}

std::vector<StoreChange> StoreWriter::Stop(std::chrono::milliseconds wait) {
    if (!thread_.joinable()) {
        CommitHere();
        return TakeQueued();
    }
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return {};
        stopping_ = true;
        stopDeadline_ = Clock::now() + wait;
        wake_.notify_one();
    }
    // Joined after the lock is released, because Run needs the mutex to see the stop and to
    // finish.
    thread_.join();
    return TakeQueued();
}

// Empties the queue, oldest change first. It takes no lock, so it may run only when no worker
// thread is left.
std::vector<StoreChange> StoreWriter::TakeQueued() {
    std::vector<StoreChange> lost;
    for (Batch& batch : queue_)
        for (StoreChange& change : batch.changes) lost.push_back(std::move(change));
    queue_.clear();
    return lost;
}

void StoreWriter::CommitHere() {
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) CommitQueued(lock);
}

std::optional<std::string> StoreWriter::CommitQueued(std::unique_lock<std::mutex>& lock) {
    // Everything queued so far goes in one transaction. Batches are only
    // ever added at the back, so the first `count` stay put meanwhile.
    const size_t count = queue_.size();
    // Reads the back of the queue, so callers must make sure it is not empty.
    const uint64_t last = queue_.back().ticket;
    std::vector<StoreChange> changes;
    // Copied rather than moved: if the commit fails, the batches must still be whole for the
    // retry.
    for (size_t i = 0; i < count; ++i)
        changes.insert(changes.end(), queue_[i].changes.begin(), queue_[i].changes.end());
    lock.unlock();
    std::optional<std::string> error = file_->Commit(changes);
    if (!error) PersistFiles();
    // Counts only failures in a row, so the file is reopened after the 8th, 16th, 24th and so on
    // until a success resets the count.
    if (error && ++failures_ % kFailuresBeforeReopening == 0) file_->Reopen();
    lock.lock();
    if (error) {
        lastError_ = *error;
        return error;
    }
    failures_ = 0;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    lastCommitted_ = last;
    lastError_.clear();
    committed_.notify_all();
    return std::nullopt;
}

void StoreWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping with nothing left
        if (!CommitQueued(lock)) continue;
        // The deadline is checked only after a failed attempt, so batches pending at a stop get at
        // least one try even with a wait of zero.
        if (stopping_ && Clock::now() >= stopDeadline_) return;
        // Capping the shift at 7 keeps it from overflowing in a long run of failures; 5 ms * 128
        // is 640 ms, already over the 500 ms limit.
        auto pause = std::min<std::chrono::milliseconds>(kLongestPause, kFirstPause * (1 << std::min(failures_, 7)));
        auto until = Clock::now() + pause;
        if (stopping_) until = std::min(until, stopDeadline_);
        // A stop request cuts the pause short only when its deadline is near.
        wake_.wait_until(lock, until, [&] { return stopping_ && Clock::now() >= stopDeadline_; });
    }
}

} // namespace kb
