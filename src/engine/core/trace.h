#pragma once
// JSON-lines trace of what a run did: one object per line, each stamped with
// the frame number and the game time of the frame it happened in. Tests and
// tools read it; its types and fields are a contract.
#include "engine/util/output_file.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Writes to a file, or to stdout for "-". Returns false (and logs) when
    /// the file cannot be opened. The file is written beside its target and
    /// put in its place at Close (OutputFile): until then the target is as
    /// it was, and it stays so when a write failed.
    bool Open(const std::string& path);
    /// Keeps events in memory (tests read them back with Events()).
    void OpenMemory();
    void Close();
    bool Enabled() const { return (file_ != nullptr && !failed_) || memory_; }
    /// A write to the file failed (a full disk, a closed pipe): the error is
    /// logged once, nothing more is written, and the run ends with an error.
    bool Failed() const { return failed_; }

    /// Called by the frame loop at the start of every frame.
    void SetFrame(int64_t frame, double time) { frame_ = frame; time_ = time; }

    /// Adds {"frame","time","type"} to the fields and writes one line.
    void Event(std::string_view type, nlohmann::json fields = nlohmann::json::object());

    const std::vector<nlohmann::json>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    std::FILE* file_ = nullptr;
    OutputFile output_; ///< open unless the trace goes to stdout
    bool failed_ = false;
    std::string path_;
    bool memory_ = false;
    int64_t frame_ = 0;
    double time_ = 0.0;
    std::vector<nlohmann::json> events_;
};

} // namespace kb
