#pragma once
// Runs the kickback binary (or another command) for end-to-end tests and
// captures its output.
#include <array>
#include <cstdio>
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

/// `prefix` goes before the binary, like "env -u DISPLAY".
inline ProcessResult RunKickback(const std::string& args, const std::string& prefix = {}) {
    return RunCommand(prefix + " " + std::string(KICKBACK_BINARY) + " " + args);
}

} // namespace kb::test
