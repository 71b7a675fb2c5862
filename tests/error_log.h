#pragma once
// Collects the error lines logged while it lives.
#include "engine/core/log.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kb::test {

class ErrorLog {
public:
    ErrorLog()
        : sink_([this](LogLevel level, std::string_view text) {
              if (level == LogLevel::Error) lines.emplace_back(text);
          }) {}
    bool Contains(std::string_view part) const { return Count(part) > 0; }
    /// How many of the lines contain `part`.
    std::size_t Count(std::string_view part) const {
        std::size_t n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    ScopedLogSink sink_;
};

} // namespace kb::test
