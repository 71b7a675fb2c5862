#pragma once
// One run of the kickback binary read back from its trace: the events it
// wrote to stdout as JSON lines, and its exit code.
#include "app/run_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kb::test {

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> events;

    /// Events of one type as compact strings of their fields other than
    /// frame, time and type, in trace order.
    std::vector<std::string> Of(const std::string& type) const {
        std::vector<std::string> out;
        for (nlohmann::json e : events) {
            if (e["type"] != type) continue;
            e.erase("frame");
            e.erase("time");
            e.erase("type");
            out.push_back(e.dump());
        }
        return out;
    }
    /// Frames of the events of one type, in trace order.
    std::vector<int> FramesOf(const std::string& type) const {
        std::vector<int> out;
        for (const auto& e : events)
            if (e["type"] == type) out.push_back(e["frame"]);
        return out;
    }
    bool Logged(const std::string& text) const {
        for (const auto& e : events)
            if (e["type"] == "log" && e["text"] == text) return true;
        return false;
    }
};

/// Runs the binary with `args` and the trace on stdout; `prefix` as for RunKickback.
inline GameRun RunGame(const std::string& args, const std::string& prefix = {}) {
    ProcessResult r = RunKickback(args + " --trace -", prefix);
    GameRun run;
    run.exitCode = r.exitCode;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with("{")) run.events.push_back(nlohmann::json::parse(line)); // the rest is the log on stderr
    return run;
}

/// A file in a folder of the running test's own: ctest runs tests side by side.
inline std::filesystem::path TestTempFile(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kickback_runs" / info->test_suite_name() / info->name();
    std::filesystem::create_directories(dir);
    return dir / name;
}

} // namespace kb::test
