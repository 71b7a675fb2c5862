#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace kb {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel consoleLevel = LogLevel::Info;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // A line a sink logs while taking one (the trace saying it cannot write
    // the line it was given) goes to stderr alone: this thread already holds
    // the lock, and the sinks are busy with the line before.
    static thread_local bool inSinks = false;
    auto print = [&] {
        if (level < s.consoleLevel) return;
        std::string line = fmt::format("[{}] {}\n", LogLevelName(level), text);
        std::fputs(line.c_str(), stderr);
    };
    if (inSinks) {
        print();
        return;
    }
    std::lock_guard lock(s.mutex);
    print();
    struct InSinks {
        InSinks() { inSinks = true; }
        ~InSinks() { inSinks = false; }
    } busy;
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids count up and are not reused, so a late RemoveSink cannot hit a newer sink.
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

} // namespace kb
