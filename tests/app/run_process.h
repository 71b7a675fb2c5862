#pragma once
// Runs the kickback binary (or another command) for end-to-end tests and
// captures its output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace kb::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out; ///< stdout and stderr together
};

/// Runs a shell command line.
inline ProcessResult RunCommand(const std::string& commandLine) {
    std::string command = commandLine + " 2>&1";
    ProcessResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// The running test's own config and state homes (settings, outboxes):
/// a run never touches the user's.
inline std::filesystem::path TestHome() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "/" + info->name() : "outside-a-test";
    return std::filesystem::path(::testing::TempDir()) / "kickback_home" / name;
}
inline std::filesystem::path TestSettingsFile() { return TestHome() / "config" / "kickback" / "settings.conf"; }

/// `prefix` goes before the run, like "env -u DISPLAY", "cd DIR &&" or
/// "ulimit -f 1;", so it may be a shell command of its own.
inline ProcessResult RunKickback(const std::string& args, const std::string& prefix = {}) {
    const std::string home = TestHome().string();
    return RunCommand(prefix + " env XDG_CONFIG_HOME=" + home + "/config XDG_STATE_HOME=" + home + "/state " +
                      std::string(KICKBACK_BINARY) + " " + args);
}

} // namespace kb::test
