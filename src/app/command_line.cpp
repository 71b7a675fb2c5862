#include "app/command_line.h"

#include "engine/platform/progress_store.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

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

// The game is portrait: a landscape screen becomes the
// window, and the game screen the largest portrait area of the default
// shape inside it, shown there letterboxed so the interface keeps its
// portrait layout.
void FitPortrait(AppOptions& o) {
    const int64_t w = o.screenWidth, h = o.screenHeight;
    if (w <= h) return;
    o.windowWidth = o.screenWidth;
    o.windowHeight = o.screenHeight;
    o.screenWidth = std::max<int>(1, static_cast<int>((h * Services::kDefaultScreenWidth + Services::kDefaultScreenHeight / 2) /
                                                       Services::kDefaultScreenHeight));
}

// Whole decimal numbers only: "0x10", "1e3" and values past the type's range
// are refused alike for every count.
template <class T> bool ParseWhole(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "--save=" with nothing after the sign would take the next argument as its value.
std::optional<std::string> EmptyAssignment(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg.size() > 3 && arg.starts_with("--") && arg.ends_with("=") && arg.find('=') == arg.size() - 1)
            return std::string(arg.substr(0, arg.size() - 1)) + ": expected a value after '='";
    }
    return std::nullopt;
}

// The same file, existing or not (a trace written over the store would wipe it).
bool SamePath(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec), pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !pa.empty() && pa == pb;
}

// An output option naming the save file or one of its companions, the input
// script or another output: writing it would wipe what the other holds.
std::optional<std::string> OutputClash(const AppOptions& o) {
    const std::string save = o.savePath.empty() ? ProgressStore::DefaultPath() : o.savePath;
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--trace", &o.tracePath}, {"--screenshot", &o.screenshotPath}, {"--record", &o.recordPath}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [option, path] = outputs[i];
        if (path->empty() || *path == "-") continue;
        if (save != ProgressStore::kInMemory)
            for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"})
                if (SamePath(*path, save + suffix))
                    return fmt::format("{}: \"{}\" is the progress store's file; choose another", option, *path);
        if (!o.inputScript.empty() && SamePath(*path, o.inputScript))
            return fmt::format("{}: \"{}\" is the input script being played; choose another", option, *path);
        for (size_t j = 0; j < i; ++j)
            if (const std::string& other = *outputs[j].second; !other.empty() && other != "-" && SamePath(*path, other))
                return fmt::format("{}: \"{}\" is also the file of {}; choose another", option, *path, outputs[j].first);
    }
    return std::nullopt;
}

} // namespace

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string* error) {
    CommandLine cl;
    AppOptions& o = cl.options;
    CLI::App app{"Kickback: fly by the recoil of your own guns.", "kickback"};
    app.set_help_flag("-h,--help", "Show this help and exit");

    if (auto empty = EmptyAssignment(argc, argv)) {
        if (error) *error = *empty;
        return std::nullopt;
    }
    std::string screen, frames, traceEvery, atFrame, level;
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
    app.add_option("--trace-every", traceEvery, "Write a sample event every N frames");
    app.add_option("--level", level, "Open level N (1 = the first tutorial) instead of the stored one; "
                                      "the stored progress changes only by playing");
    auto* shot = app.add_option("--screenshot", o.screenshotPath, "Write a PNG of frame --at-frame to FILE");
    auto* at = app.add_option("--at-frame", atFrame, "Frame of the screenshot");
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
    solve->add_flag("--margin", cl.solve.margin,
                    "Keep only wins that also win with every press and release shifted by up to 2 frames (5 of 10 draws) "
                    "and with seeds 1, 2 and 3");
    solve->fallthrough(); // --content may come after the subcommand too
    auto* reset = app.add_subcommand("reset", "Start again from level 1: remove the stored progress (asks first)");
    reset->add_flag("--yes,-y", cl.resetYes, "Do not ask");
    reset->fallthrough(); // --save names the store to remove
    auto* levels = app.add_subcommand("levels", "Play every level's winning replay and print a table; exit 1 unless all win");
    levels->add_flag("--skip-missing", cl.levels.skipMissing, "A level without a replay gets a line and passes");
    auto* curve = levels->add_flag("--curve", cl.levels.curve,
                                   "Also show every level's difficulty curve: of 48 players with a person's hand, how many "
                                   "win, the median winner's time, and what ends the others (the same figures on every run)");
    levels->add_option("--chart", cl.levels.chart, "With --curve: draw the curve to a PNG file")->type_name("FILE")->needs(curve);
    auto* margin = levels->add_flag("--margin", cl.levels.margin,
                                    "Also check every replay's margin: does it win with its presses shifted by up to 2 frames "
                                    "and with seeds 1, 2 and 3 (required where the level sets marginChecked)");
    std::string levelsJobs;
    auto* jobs = levels->add_option("--jobs", levelsJobs, "Games the curve and the margin check play at once (default: every core)")
                     ->type_name("J");
    levels->fallthrough();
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
        if (error) *error = "--screen: expected WxH with sizes from 1 to 16384, like 540x960, got \"" + screen + "\"";
        return std::nullopt;
    }
    FitPortrait(o);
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
        int64_t count = 0;
        if (!ParseWhole(frames, count) || count < 0) return bad("--frames: expected a whole number of frames, 0 or more");
        o.frames = count;
    }
    if (app.count("--seed") && !ParseWhole(seed, o.seed)) return bad("--seed: expected a whole number of 0 or more");
    if (app.count("--level")) {
        int number = 0;
        if (!ParseWhole(level, number) || number < 1) return bad("--level: expected a level number of 1 or more");
        o.level = number;
    }
    if (app.count("--trace-every") && (!ParseWhole(traceEvery, o.traceEvery) || o.traceEvery < 1))
        return bad("--trace-every: expected a period of 1 frame or more");
    if (app.count("--at-frame") && (!ParseWhole(atFrame, o.screenshotFrame) || o.screenshotFrame < 0))
        return bad("--at-frame: expected a frame of 0 or more");
    if (app.count("--save") && o.savePath.empty()) return bad("--save: expected a file, or :memory: to keep nothing");
    if (auto clash = OutputClash(o)) {
        if (error) *error = *clash;
        return std::nullopt;
    }
    if (*check) cl.mode = CommandLine::Mode::Check;
    if (*dump) cl.mode = CommandLine::Mode::Dump;
    if (*levels) {
        if (jobs->count() && !curve->count() && !margin->count()) return bad("levels --jobs: only with --curve or --margin");
        if (jobs->count() && (!ParseWhole(levelsJobs, cl.levels.jobs) || cl.levels.jobs < 1))
            return bad("levels --jobs: expected a whole number of 1 or more");
        if (curve->count() && levels->count("--chart") && cl.levels.chart.empty()) return bad("levels --chart: expected a file");
        cl.mode = CommandLine::Mode::Levels;
    }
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
