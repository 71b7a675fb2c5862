#include "engine/core/trace.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstring>

namespace kb {

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path) {
    Close();
    path_ = path == "-" ? "stdout" : path;
    if (path == "-") {
        file_ = stdout;
        return true;
    }
    std::string error;
    if (!output_.Open(path, &error)) {
        Log::Error("{}: cannot write the trace: {}", path, error);
        return false;
    }
    file_ = output_.Stream();
    return true;
}

void Trace::OpenMemory() {
    Close();
    memory_ = true;
}

void Trace::Close() {
    if (file_ && !output_.IsOpen()) std::fflush(file_);
    file_ = nullptr;
    std::string error;
    if (output_.IsOpen() && !failed_ && !output_.Commit(&error))
        Log::Error("{}: cannot write the trace: {}; the file is as it was", path_, error);
    output_.Abandon(); // a failed write leaves the target as it was
    memory_ = false;
    failed_ = false;
}

// Fields are copied after the stamps, so a field called "frame", "time" or "type" replaces the
// stamp.
void Trace::Event(std::string_view type, nlohmann::json fields) {
    if (!Enabled()) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = frame_;
    line["time"] = time_;
    line["type"] = type;
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    if (memory_) {
        events_.push_back(std::move(line));
        return;
    }
    // Text from outside (names, log lines) may not be UTF-8; never throw for it.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    // Flushing after each line makes a write error show up at the event that hit it, not at Close.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        failed_ = true; // first: the log line below comes back here through the trace's log sink
        Log::Error("{}: cannot write the trace: {}", path_, std::strerror(errno));
    }
}

} // namespace kb
