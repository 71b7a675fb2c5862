#pragma once
// An X server of the test's own (Xvfb) with a screen of a given size, no
// window manager unless one is started (openbox: it keeps the desktop's
// rules for fullscreen windows and frames), and xwininfo's view of a window
// on it: the geometry the X server itself holds, not what SDL believes.
#include "app/run_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace kb::test {

struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class PrivateXServer {
public:
    PrivateXServer(int width, int height) {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // Xvfb picks a free display itself and writes its number to the pipe
        // once it listens: choosing a number here would race other servers
        // started by parallel tests.
        int fds[2];
        if (::pipe(fds) != 0) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return;
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        pid_ = pid;
        display_ = ":" + number;
    }
    ~PrivateXServer() {
        for (pid_t pid : {wm_, pid_}) {
            if (pid < 0) continue;
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }

    /// Starts openbox on the server; false when it does not come up.
    bool StartWindowManager() {
        wm_ = ::fork();
        if (wm_ == 0) {
            ::setenv("DISPLAY", display_.c_str(), 1);
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int wait = 0; wait < 100; ++wait) {
            if (RunCommand("xprop -display " + display_ + " -root _NET_SUPPORTING_WM_CHECK").out.find("window id") !=
                std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Running() const { return pid_ >= 0; }
    const std::string& Display() const { return display_; }

    /// The window of that title as the X server has it (with the window
    /// manager's frame around it when `frame`); none when there is no such window.
    std::optional<XGeometry> Geometry(const std::string& title, bool frame = false) const {
        const ProcessResult r = RunCommand("xwininfo -display " + display_ + (frame ? " -frame" : "") + " -name '" + title + "'");
        if (r.exitCode != 0) return std::nullopt;
        auto field = [&](const char* name) {
            std::smatch m;
            const std::regex re(std::string(name) + ":\\s+(-?\\d+)");
            return std::regex_search(r.out, m, re) ? std::stoi(m[1]) : -99999;
        };
        return XGeometry{field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
    }
    /// A property of that window as xprop prints it.
    std::string Property(const std::string& title, const std::string& property) const {
        return RunCommand("xprop -display " + display_ + " -name '" + title + "' " + property).out;
    }

private:
    pid_t pid_ = -1;
    pid_t wm_ = -1;
    std::string display_;
};

} // namespace kb::test
