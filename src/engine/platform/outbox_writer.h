#pragma once
// A service's outbox writer: one worker thread appends JSON lines to one
// file (JsonLinesFile), in the order posted, so the caller never waits on
// the disk. Post only queues: the worker looks for lines every
// kLookInterval, and at once on Flush, a release and Shutdown. The file is
// opened on the first line (or by Open); a line that cannot be opened for
// or written is dropped and the file closed, so the next line opens it
// afresh. Each line's result goes to the owner's handler, on the thread
// that wrote it.
//
// Without a running worker (before Start, after Shutdown, or when it could
// not start) Post writes the line at once on the caller's thread, held or
// not: the solver forks the game after shutting its threads down, and a
// fork takes no threads with it. Public calls: one owning thread.
#include "engine/platform/json_lines_file.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kb {

class OutboxWriter {
public:
    /// How long a posted line may wait for the worker to look (a post does
    /// not wake it, so that the frame never pays for the wake-up).
    static constexpr std::chrono::milliseconds kLookInterval{25};

    /// A line written (no error) or dropped (why).
    using ResultHandler = std::function<void(const nlohmann::json& line, const std::optional<std::string>& error)>;

    OutboxWriter(std::filesystem::path path, ResultHandler onResult);
    /// Shuts down.
    ~OutboxWriter();
    OutboxWriter(const OutboxWriter&) = delete;
    OutboxWriter& operator=(const OutboxWriter&) = delete;

    /// Opens the file now, on the caller's thread; before Start. Returns why
    /// it could not, or nothing.
    std::optional<std::string> Open();
    /// Starts the worker, once; after Shutdown it does nothing. Returns why
    /// the thread could not be started, or nothing.
    std::optional<std::string> Start();

    /// Queues the line; the worker writes it within kLookInterval.
    void Post(nlohmann::json line);
    /// While held, posted lines wait in the queue.
    void SetHeld(bool held);
    /// Waits until every line that may go out now has been written.
    void Flush();
    /// Lines posted but not yet written (held, queued, or being written).
    size_t Pending() const;
    /// Writes everything queued, held or not, and joins the worker.
    void Shutdown();

private:
    void Run();
    void Write(const nlohmann::json& line);

    std::filesystem::path path_;
    ResultHandler onResult_;
    JsonLinesFile file_; // the worker's while it runs, else the owner's

    mutable std::mutex mutex_;
    std::condition_variable wake_; // to the worker: look now (Flush, a release, stop)
    std::condition_variable idle_; // to Flush: nothing more may go now
    std::deque<nlohmann::json> queue_;
    bool held_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace kb
