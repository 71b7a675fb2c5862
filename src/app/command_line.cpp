#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

namespace kb {
namespace {

bool ParseScreen(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto num = [](std::string_view s, int& out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && out > 0 && out <= 16384;
    };
    return num(std::string_view(text).substr(0, x), w) && num(std::string_view(text).substr(x + 1), h);
}

} // namespace

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string* error) {
    CommandLine cl;
    AppOptions& o = cl.options;
    CLI::App app{"Kickback: fly by the recoil of your own guns.", "kickback"};
    app.set_help_flag("-h,--help", "Show this help and exit");

    std::string screen;
    int64_t frames = -1;
    float dt = 0.f;
    app.add_flag("--headless", o.headless, "Run without a window or GPU");
    app.add_option("--content", o.contentDir, "Content folder (default: next to the executable)");
    app.add_option("--save", o.savePath, "Progress store file, or :memory: to keep nothing");
    std::string seed;
    app.add_option("--seed", seed, "Seed of the random numbers (0 or more)");
    app.add_option("--screen", screen, "Screen size in pixels, WxH (default 540x960)");
    app.add_option("--frames", frames, "Stop after N frames");
    app.add_option("--dt", dt, "Fixed frame delta in seconds (headless default 1/60)");
    app.add_option("--input", o.inputScript, "Input script to play")->check(CLI::ExistingFile);
    app.add_flag("--watch", o.watch, "Reload a changed content file and build the current scene again; errors show on screen");
    app.add_option("--record", o.recordPath, "Write the session's input to FILE as an input script for --input");
    app.add_option("--trace", o.tracePath, "Write the JSON-lines trace to FILE (- for stdout)");
    app.add_option("--trace-every", o.traceEvery, "Write a sample event every N frames");
    int level = 0;
    app.add_option("--level", level, "Open level N (1 = the first tutorial) instead of the stored one; "
                                      "the stored progress changes only by playing");
    auto* shot = app.add_option("--screenshot", o.screenshotPath, "Write a PNG of frame --at-frame to FILE");
    auto* at = app.add_option("--at-frame", o.screenshotFrame, "Frame of the screenshot");
    shot->needs(at);
    at->needs(shot);

    auto* check = app.add_subcommand("check", "Validate every scene and template; exit 1 on error");
    check->add_option("dir", cl.checkDir, "Content folder");
    auto* dump = app.add_subcommand("dump", "Print a scene's objects and fields");
    dump->add_option("scene", cl.dumpScene, "Scene name")->required();
    auto* solve = app.add_subcommand("solve", "Search input scripts that win a level and write the fastest win found");
    solve->add_option("--level", cl.solve.level, "Level to win (1 = the first tutorial)")->required();
    solve->add_option("--seconds", cl.solve.seconds, "Wall time for the search (default 600)");
    solve->add_option("--jobs", cl.solve.jobs, "Games played at once (default: every core)");
    solve->add_option("--out", cl.solve.out, "Script to write (default level-NN-win.txt)");
    solve->add_flag("--report", cl.solve.report, "Also print how many candidates survived to 10 s, to 20 s and won");
    solve->fallthrough(); // --content may come after the subcommand too
    auto* reset = app.add_subcommand("reset", "Start again from level 1: remove the stored progress (asks first)");
    reset->add_flag("--yes,-y", cl.resetYes, "Do not ask");
    reset->fallthrough(); // --save names the store to remove
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        cl.mode = CommandLine::Mode::Help;
        cl.helpText = app.help();
        return cl;
    } catch (const CLI::ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }

    if (!screen.empty() && !ParseScreen(screen, o.screenWidth, o.screenHeight)) {
        if (error) *error = "--screen: expected WxH with positive sizes, like 540x960, got \"" + screen + "\"";
        return std::nullopt;
    }
    if (app.count("--dt")) {
        if (!std::isfinite(dt) || dt <= 0.f || dt > 1.f) {
            if (error) *error = "--dt: expected seconds in (0, 1], got " + std::to_string(dt);
            return std::nullopt;
        }
        o.dt = dt;
    }
    auto bad = [&](const char* what) {
        if (error) *error = what;
        return std::nullopt;
    };
    if (app.count("--frames")) {
        if (frames < 0) return bad("--frames: expected a count of 0 or more");
        o.frames = frames;
    }
    if (app.count("--seed")) {
        auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
        if (ec != std::errc() || end != seed.data() + seed.size()) return bad("--seed: expected a whole number of 0 or more");
    }
    if (app.count("--level")) {
        if (level < 1) return bad("--level: expected a level number of 1 or more");
        o.level = level;
    }
    if (app.count("--trace-every") && o.traceEvery < 1) return bad("--trace-every: expected a period of 1 frame or more");
    if (app.count("--at-frame") && o.screenshotFrame < 0) return bad("--at-frame: expected a frame of 0 or more");
    if (*check) cl.mode = CommandLine::Mode::Check;
    if (*dump) cl.mode = CommandLine::Mode::Dump;
    if (*solve) {
        if (cl.solve.level < 1) return bad("solve --level: expected a level number of 1 or more");
        if (!std::isfinite(cl.solve.seconds) || cl.solve.seconds <= 0) return bad("solve --seconds: expected a time above 0");
        if (solve->count("--jobs") && cl.solve.jobs < 1) return bad("solve --jobs: expected 1 or more");
        cl.mode = CommandLine::Mode::Solve;
    }
    if (*reset) cl.mode = CommandLine::Mode::Reset;
    return cl;
}

} // namespace kb
