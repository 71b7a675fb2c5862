/*
 * Turns the program's arguments into a CommandLine, or into one line of error text and no result.
 * The raw arguments are first scanned for an option that ends in a bare "=", then CLI11 parses
 * them into the options and into local strings. Those strings go through the small parsers here,
 * which only say yes or no, while ParseCommandLine words the error. The chosen subcommand then
 * sets the mode. The check of the output files comes last, because it needs the mode, the save
 * path and the content folder already settled.
 */
#include "app/command_line.h"

#include "engine/content/content_dir.h"
#include "engine/platform/progress_store.h"
#include "engine/platform/store_file.h"
#include "engine/util/output_file.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace kb {
namespace {

// Splits at the first 'x', so "540x960" gives 540 and 960, while "540x960x2" fails because the
// second part, "960x2", is not a number to its end. A failure may still have written `w`, as
// "540x0" does, so the caller must drop the result.
bool ParseScreen(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // from_chars takes a minus sign and stops quietly at the first character it cannot use. Hence
    // the tests that it reached the end of the text and that the value is above 0.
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
    // Widened to 64 bits so that the product below is not computed in int.
    const int64_t w = o.screenWidth, h = o.screenHeight;
    // A square screen counts as portrait: it stays as it is and no window size is set.
    if (w <= h) return;
    o.windowWidth = o.screenWidth;
    o.windowHeight = o.screenHeight;
    // The height stays and only the width shrinks; adding half the divisor rounds to the nearest
    // pixel. With the 540x960 default that the help names, 1920x1080 gives (1080 * 540 + 480) /
    // 960 = 608, a 608x1080 game screen in a 1920x1080 window.
    o.screenWidth = std::max<int>(1, static_cast<int>((h * Services::kDefaultScreenWidth + Services::kDefaultScreenHeight / 2) /
                                                       Services::kDefaultScreenHeight));
}

// Whole decimal numbers only: "0x10", "1e3" and values past the type's range
// are refused alike for every count.
template <class T> bool ParseWhole(const std::string& text, T& out) {
    // from_chars reads "0x10" as 0 and stops at the 'x', so the test of the end pointer is what
    // refuses it. It skips no leading space or plus sign. A signed T lets a minus sign through, so
    // callers test the lower bound themselves. `out` may be changed even when the answer is false,
    // as "12x" stores 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "--save=" with nothing after the sign would take the next argument as its value.
std::optional<std::string> EmptyAssignment(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // After a bare "--" the rest are plain arguments, not options, so one that ends in "=" is
        // no mistake there.
        if (arg == "--") break;
        // The sign must be both the first '=' and the last character: "--save=" is caught,
        // "--save=a=" is not, since its value is "a=". The length test leaves "--=", which has no
        // option name, to the parser.
        if (arg.size() > 3 && arg.starts_with("--") && arg.ends_with("=") && arg.find('=') == arg.size() - 1)
            return std::string(arg.substr(0, arg.size() - 1)) + ": expected a value after '='";
    }
    return std::nullopt;
}

// Games played at once by the solver or the difficulty curve: each is a
// process of its own, and far more of them than cores only slows the rest.
constexpr int kMaxJobs = 256;
// A bound on level numbers in lists, so "1-2000000000" is refused, not filled.
constexpr int kMaxLevelNumber = 999;

// A number out of range is still stored in `jobs` before the answer is false, so callers must stop
// on false.
bool ParseJobs(const std::string& text, int& jobs) { return ParseWhole(text, jobs) && jobs >= 1 && jobs <= kMaxJobs; }

// "3,5-7" is levels 3, 5, 6 and 7; numbers from 1 to `last`.
bool ParseLevelList(const std::string& text, int last, std::vector<int>& levels) {
    // Levels are appended in the order written and repeats are kept: "5,3,5" gives 5, 3, 5. On
    // false the list may already hold the items before the bad one.
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        const size_t dash = item.find('-');
        int from = 0, to = 0;
        // Without a dash, substr takes the whole item, as npos means up to the end. An empty item,
        // as in "3,,5", and an item that starts with a dash both fail here, because ParseWhole
        // refuses empty text.
        if (!ParseWhole(item.substr(0, dash), from)) return false;
        to = from;
        // Only the first dash splits the item, so "5-7-9" leaves "7-9" here and is refused.
        if (dash != std::string::npos && !ParseWhole(item.substr(dash + 1), to)) return false;
        // Tested before the loop below, so a huge range is refused before a single number is
        // added. Bounding `to` bounds `from` as well, since `from` may not exceed it.
        if (from < 1 || to < from || to > last) return false;
        for (int n = from; n <= to; ++n) levels.push_back(n);
    }
    // getline gives no empty item after a final comma, so "3," would pass as "3" without the
    // second test. The first one refuses empty text.
    return !levels.empty() && !text.ends_with(',');
}

// One file the run would write, with the option that asked for it, so that an error can name the
// option.
struct Output {
    const char* option;
    std::string path;
    bool stdoutAllowed; ///< "-" is stdout for the streams (trace, record)
};

// Why an output may not be written, or nothing: it is not a file to
// replace, or replacing it would wipe what something else keeps (the save
// and its companions, the content, the input script, another output).
std::optional<std::string> OutputRefusal(const std::vector<Output>& outputs, size_t i, const AppOptions& o,
                                         const std::optional<std::filesystem::path>& content) {
    // Output `i` is compared only with those before it, so each pair is met once and the later
    // option gets the blame.
    const Output& out = outputs[i];
    // "-" is not a path, so it is settled here and returns before the file tests. Two streams on
    // stdout would mix, so only the first output may have it.
    if (out.path == "-") {
        if (!out.stdoutAllowed) return fmt::format("{}: \"-\" (stdout) cannot take this output; name a file", out.option);
        for (size_t j = 0; j < i; ++j)
            if (outputs[j].path == "-")
                return fmt::format("{}: \"-\" (stdout) is also the output of {}; choose another", out.option, outputs[j].option);
        return std::nullopt;
    }
    if (auto why = OutputFile::Refusal(out.path))
        return fmt::format("{}: \"{}\": {}; choose a regular file or a new name", out.option, out.path, *why);
    // Without --save the run uses the default store, which needs the same protection as a named
    // one.
    const std::string save = o.savePath.empty() ? ProgressStore::DefaultPath() : o.savePath;
    // A store in memory has no files to protect.
    if (save != ProgressStore::kInMemory)
        for (const std::filesystem::path& name : StoreFile::Names(save))
            if (OutputFile::SameFile(out.path, name))
                return fmt::format("{}: \"{}\" is the progress store's file; choose another", out.option, out.path);
    if (content && OutputFile::Inside(out.path, *content))
        return fmt::format("{}: \"{}\" is inside the content folder {}; choose another", out.option, out.path,
                           content->string());
    if (!o.inputScript.empty() && OutputFile::SameFile(out.path, o.inputScript))
        return fmt::format("{}: \"{}\" is the input script being played; choose another", out.option, out.path);
    // Outputs on stdout are skipped here because "-" would otherwise be compared as a file name.
    for (size_t j = 0; j < i; ++j)
        if (outputs[j].path != "-" && OutputFile::SameFile(out.path, outputs[j].path))
            return fmt::format("{}: \"{}\" is also the file of {}; choose another", out.option, out.path, outputs[j].option);
    return std::nullopt;
}

// The first output that may not be written, checked before anything runs.
std::optional<std::string> OutputClash(const CommandLine& cl) {
    // Reads the mode and the solve settings as well as the options, so it must run after
    // ParseCommandLine has filled them in.
    const AppOptions& o = cl.options;
    std::vector<Output> outputs;
    // The order of this list decides which option is blamed when two share a file: with the same
    // name for --trace and --record, the error names --record first.
    for (const Output& out : {Output{"--trace", o.tracePath, true}, Output{"--screenshot", o.screenshotPath, false},
                              Output{"--record", o.recordPath, true}})
        if (!out.path.empty()) outputs.push_back(out);
    // The solver's script has a default name, so it is checked even without --out. Otherwise the
    // default could fall on a file that another option names.
    if (cl.mode == CommandLine::Mode::Solve)
        outputs.push_back({"solve --out", cl.solve.out.empty() ? WinReplayName(cl.solve.level) : cl.solve.out, false});
    if (outputs.empty()) return std::nullopt;
    std::string unknown; // a content folder that cannot be found is reported when the run starts
    const std::optional<std::filesystem::path> content = FindContentDir(o.contentDir, unknown);
    for (size_t i = 0; i < outputs.size(); ++i)
        if (auto refused = OutputRefusal(outputs, i, o, content)) return refused;
    return std::nullopt;
}

} // namespace

// Without a result the reason is in `error`, which may be null. Help and version are not failures:
// they come back as a CommandLine in Help mode with the text to print.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string* error) {
    CommandLine cl;
    AppOptions& o = cl.options;
    CLI::App app{"Kickback: fly by the recoil of your own guns.", "kickback"};
    app.set_help_flag("-h,--help", "Show this help and exit");
    app.set_version_flag("--version", std::string("kickback ") + KICKBACK_VERSION, "Show the version and exit");

    // Must come before the parse, which would already have taken the next argument as the value.
    // It therefore also wins over --help: "--save= --help" gives the error.
    if (auto empty = EmptyAssignment(argc, argv)) {
        if (error) *error = *empty;
        return std::nullopt;
    }
    // CLI11 keeps references to the variables bound below and fills them in during the parse, so
    // they must all live until then.
    std::string screen, frames, traceEvery, atFrame, level;
    float dt = 0.f;
    app.add_flag("--headless", o.headless, "Run without a window or GPU");
    app.add_option("--content", o.contentDir, "Content folder (default: the one the game was built or installed with)")
        ->type_name("DIR");
    app.add_option("--save", o.savePath, "Progress store file, or :memory: to keep nothing (settings and outboxes too)")
        ->type_name("PATH");
    std::string seed;
    // Counts are read as text for their own one-line errors; the help names them as numbers.
    app.add_option("--seed", seed, "Seed of the random numbers (0 or more)")->type_name("UINT");
    app.add_option("--screen", screen, "Screen size in pixels, WxH (default 540x960)")->type_name("WxH");
    app.add_option("--frames", frames, "Stop after N frames")->type_name("UINT");
    app.add_option("--dt", dt, "Fixed frame delta in seconds (headless default 1/60)");
    app.add_option("--input", o.inputScript, "Input script to play")->check(CLI::ExistingFile)->option_text("FILE");
    app.add_flag("--watch", o.watch, "Reload a changed content file and build the current scene again; errors show on screen");
    app.add_option("--record", o.recordPath, "Write the session's input to FILE as an input script for --input")->type_name("FILE");
    app.add_option("--trace", o.tracePath, "Write the JSON-lines trace to FILE (- for stdout)")->type_name("FILE");
    app.add_option("--trace-every", traceEvery, "Write a sample event every N frames")->type_name("UINT");
    app.add_option("--level", level, "Open level N (1 = the first tutorial) instead of the stored one; "
                                      "the stored progress changes only by playing")->type_name("UINT");
    auto* shot = app.add_option("--screenshot", o.screenshotPath, "Write a PNG of frame --at-frame to FILE")->type_name("FILE");
    auto* at = app.add_option("--at-frame", atFrame, "Frame of the screenshot")->type_name("UINT");
    // Needed both ways: either option without the other is a parse error, so a screenshot always
    // comes with its frame.
    shot->needs(at);
    at->needs(shot);
    // Bound to locals rather than to the options, so that giving neither flag can be told from
    // asking for a window.
    bool fullscreen = false, windowed = false;
    auto* full = app.add_flag("--fullscreen", fullscreen, "Open fullscreen (F11 or Alt+Enter toggles; the window remembers)");
    app.add_flag("--windowed", windowed, "Open in a window")->excludes(full);
    app.add_flag("--mute", o.mute, "Play without sound this run (the sound setting is kept)");
    bool verbose = false, quiet = false;
    auto* loud = app.add_flag("--verbose", verbose, "Also print the start-up and debug lines");
    app.add_flag("--quiet", quiet, "Print errors only")->excludes(loud);

    auto* check = app.add_subcommand("check", "Validate every scene and template; exit 1 on error");
    check->add_option("dir", cl.checkDir, "Content folder");
    auto* dump = app.add_subcommand("dump", "Print a scene's objects and fields");
    dump->add_option("scene", cl.dumpScene, "Scene name")->required();
    auto* solve = app.add_subcommand("solve", "Search input scripts that win a level and write the fastest win found");
    // Separate from the app's own --level: after "solve" the number goes here, before it to the
    // level to open.
    solve->add_option("--level", cl.solve.level, "Level to win (1 = the first tutorial)")->required()->type_name("UINT");
    solve->add_option("--seconds", cl.solve.seconds, "Wall time for the search (default 600)");
    std::string solveJobs;
    solve->add_option("--jobs", solveJobs, "Games played at once (default: every core)")->type_name("UINT");
    solve->add_option("--out", cl.solve.out, "Script to write (default level-NN-win.txt)")->type_name("FILE");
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
    std::string levelsJobs, levelsOnly;
    // The pointers to some options are kept because the checks after the parse ask them whether
    // they were given.
    auto* only = levels->add_option("--only", levelsOnly, "Play only these levels, e.g. 3,5-7 (default: every level)")
                     ->type_name("LIST");
    // Allowed with either of two flags, which needs() cannot express, as it would demand both; the
    // rule is tested after the parse.
    auto* jobs = levels->add_option("--jobs", levelsJobs, "Games the curve and the margin check play at once (default: every core)")
                     ->type_name("UINT");
    levels->fallthrough();
    // At most one subcommand can be parsed, so at most one of the mode blocks below runs. With
    // none, the mode keeps its initial value.
    app.require_subcommand(0, 1);

    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // stand before the general one or both would come out as errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        cl.mode = CommandLine::Mode::Help;
        cl.helpText = app.help();
        return cl;
    } catch (const CLI::CallForVersion& e) {
        cl.mode = CommandLine::Mode::Help;
        cl.helpText = std::string(e.what()) + "\n";
        return cl;
    } catch (const CLI::ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }

    if (!screen.empty() && !ParseScreen(screen, o.screenWidth, o.screenHeight)) {
        if (error) *error = "--screen: expected WxH with sizes from 1 to 16384, like 540x960, got \"" + screen + "\"";
        return std::nullopt;
    }
    // Remembers that the size was asked for, which the numbers alone cannot tell once FitPortrait
    // has changed them.
    o.screenGiven = !screen.empty();
    FitPortrait(o);
    // --windowed stores false here; with neither flag the field keeps its initial value. The two
    // exclude each other, so `fullscreen` alone decides.
    if (fullscreen || windowed) o.fullscreen = fullscreen;
    if (verbose) cl.logLevel = LogLevel::Debug;
    if (quiet) cl.logLevel = LogLevel::Error;
    // Asks whether the option was given, not what its value is, so that an explicit "--dt 0" is
    // refused instead of passing for the default.
    if (app.count("--dt")) {
        if (!std::isfinite(dt) || dt <= 0.f || dt > 1.f) {
            if (error) *error = "--dt: expected seconds in (0, 1], got " + std::to_string(dt);
            return std::nullopt;
        }
        o.dt = dt;
    }
    // Lets each check below store its message and leave in one return statement.
    auto bad = [&](const std::string& what) -> std::optional<CommandLine> {
        if (error) *error = what;
        return std::nullopt;
    };
    // 0 is a valid count, so whether the option was given has to come from the parser and not from
    // the value.
    if (app.count("--frames")) {
        int64_t count = 0;
        if (!ParseWhole(frames, count) || count < 0) return bad("--frames: expected a whole number of frames, 0 or more");
        o.frames = count;
    }
    // There is no lower bound test here, unlike for the other counts: refusing "-1" rests on the
    // type of o.seed being unsigned.
    if (app.count("--seed") && !ParseWhole(seed, o.seed)) return bad("--seed: expected a whole number of 0 or more");
    if (app.count("--level")) {
        int number = 0;
        if (!ParseWhole(level, number) || number < 1) return bad("--level: expected a level number of 1 or more");
        o.level = number;
    }
    // Parsed straight into the options, which is harmless on failure because the whole CommandLine
    // is then dropped.
    if (app.count("--trace-every") && (!ParseWhole(traceEvery, o.traceEvery) || o.traceEvery < 1))
        return bad(fmt::format("--trace-every: expected a period from 1 to {} frames, got \"{}\"", INT_MAX, traceEvery));
    if (app.count("--at-frame") && (!ParseWhole(atFrame, o.screenshotFrame) || o.screenshotFrame < 0))
        return bad("--at-frame: expected a frame of 0 or more");
    // Catches an empty value given as an argument of its own, such as --save "", which the scan
    // for a bare "=" does not see.
    if (app.count("--save") && o.savePath.empty()) return bad("--save: expected a file, or :memory: to keep nothing");
    // An empty folder name would quietly mean the default content.
    if (app.count("--content") && o.contentDir.empty()) return bad("--content: expected a content folder");
    if (*check) {
        if (check->count("dir") && cl.checkDir.empty()) return bad("check: expected a content folder");
        cl.mode = CommandLine::Mode::Check;
    }
    if (*dump) cl.mode = CommandLine::Mode::Dump;
    if (*levels) {
        if (jobs->count() && !curve->count() && !margin->count()) return bad("levels --jobs: only with --curve or --margin");
        if (jobs->count() && !ParseJobs(levelsJobs, cl.levels.jobs))
            return bad(fmt::format("levels --jobs: expected a whole number of games from 1 to {}, got \"{}\"", kMaxJobs, levelsJobs));
        if (curve->count() && levels->count("--chart") && cl.levels.chart.empty()) return bad("levels --chart: expected a file");
        if (only->count() && !ParseLevelList(levelsOnly, kMaxLevelNumber, cl.levels.only))
            return bad(fmt::format("levels --only: expected level numbers from 1 to {} such as 3,5-7, got \"{}\"", kMaxLevelNumber,
                                   levelsOnly));
        cl.mode = CommandLine::Mode::Levels;
    }
    if (*solve) {
        if (cl.solve.level < 1) return bad("solve --level: expected a level number of 1 or more");
        // NaN would slip past the comparison with 0, so it is refused by isfinite, along with an
        // endless search time.
        if (!std::isfinite(cl.solve.seconds) || cl.solve.seconds <= 0) return bad("solve --seconds: expected a time above 0");
        if (solve->count("--jobs") && !ParseJobs(solveJobs, cl.solve.jobs))
            return bad(fmt::format("solve --jobs: expected a whole number of games from 1 to {}, got \"{}\"", kMaxJobs, solveJobs));
        cl.mode = CommandLine::Mode::Solve;
    }
    if (*reset) cl.mode = CommandLine::Mode::Reset;
    // Runs in every mode, since options such as --trace may stand before any subcommand, and
    // refuses a bad output before the caller has anything to run.
    if (auto clash = OutputClash(cl)) return bad(*clash);
    return cl;
}

} // namespace kb
