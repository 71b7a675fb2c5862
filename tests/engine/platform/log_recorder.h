#pragma once
// Collects the log lines written while it lives (from any thread).
#include "engine/core/log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kb {

class LogRecorder {
public:
    LogRecorder()
        : sink_([this](LogLevel level, std::string_view text) {
              std::lock_guard lock(mutex_);
              lines_.emplace_back(level, std::string(text));
          }) {}

    std::vector<std::string> Lines(LogLevel level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& [l, text] : lines_)
            if (l == level) texts.push_back(text);
        return texts;
    }
    std::vector<std::string> All() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& line : lines_) texts.push_back(line.second);
        return texts;
    }
    /// Warnings and errors: the lines a player or a tester would notice.
    size_t Problems() const { return Lines(LogLevel::Warning).size() + Lines(LogLevel::Error).size(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
    ScopedLogSink sink_; // last: detached before the lines go
};

} // namespace kb
