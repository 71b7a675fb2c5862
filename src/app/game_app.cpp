#include "app/game_app.h"

#include "app/command_line.h"
#include "app/reset_command.h"
#include "engine/platform/progress_store.h"
#include "session/game_session.h"
#include "app/game_types.h"
#include "session/level_count.h"
#include "engine/app/stop_signal.h"
#include "engine/content/content_check.h"
#include "engine/content/content_dir.h"
#include "engine/core/log.h"
#include "solve/level_run.h"
#include "solve/levels_check.h"
#include "solve/readability_check.h"
#include "solve/solver.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace kb {
namespace {

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "kickback: %s\n", message.c_str());
    return code;
}

// Where a search would end by writing its win, checked before it starts:
// a win found after minutes must not be lost to a folder that is not there.
// (What the file may be is the command line's check.) The win is written
// beside the file and renamed onto it, so its folder is what must be writable.
std::optional<std::string> CannotWrite(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
    return ::access(folder.c_str(), W_OK) == 0 ? std::nullopt : std::optional<std::string>(std::strerror(errno));
}

// The exit code refusing `level` (asked for by `option`) for the session's
// content, or nothing when the content has that level. Content that does
// not load says why as the game starts, and nothing more.
std::optional<int> RefusedLevel(GameSession& session, int level, const std::string& option) {
    const std::optional<int> count = CountLevels(session.GetContent());
    if (count && level <= *count) return std::nullopt;
    if (!count && !session.Start()) return 1;
    return Fail(2, option + ": expected a level from 1 to " + std::to_string(count.value_or(0)) + ", got " + std::to_string(level));
}

int RunSolve(SolveOptions options, const std::filesystem::path& dir) {
    options.contentDir = dir;
    {
        GameSession probe(LevelRun::Options(options.level), dir);
        if (std::optional<int> refused = RefusedLevel(probe, options.level, "solve --level")) return *refused;
    }
    const std::string out = options.out.empty() ? WinReplayName(options.level) : options.out;
    if (std::optional<std::string> why = CannotWrite(out)) return Fail(2, "solve --out: cannot write " + out + ": " + *why);
    Log::SetConsoleLevel(LogLevel::Warning); // thousands of games start and end
    return Solve(options, stdout).won ? 0 : 1;
}

int RunLevelsCheck(LevelsCheckOptions options, const std::filesystem::path& dir) {
    options.contentDir = dir;
    // Checked before the curve: a chart drawn after minutes must not be lost to a missing folder.
    if (!options.chart.empty())
        if (std::optional<std::string> why = CannotWrite(options.chart))
            return Fail(2, "levels --chart: cannot write " + options.chart + ": " + *why);
    GameSession probe(LevelRun::Options(1), dir);
    Log::SetConsoleLevel(LogLevel::Warning);
    return CheckLevels(options, probe.GetContent(), stdout);
}

// The content's checks, then, for content with levels, whether each level reads.
int RunCheck(const std::filesystem::path& dir) {
    if (const int code = CheckContent(dir, std::cout); code != 0) return code;
    ContrastCheckOptions options;
    options.contentDir = dir;
    {
        Log::SetConsoleLevel(LogLevel::Warning);
        GameSession probe(LevelRun::Options(1), dir);
        options.levels = CountLevels(probe.GetContent()).value_or(0);
    }
    if (options.levels == 0) return 0;
    std::cout.flush();
    return CheckContrast(options, stdout);
}

int RunUntilDone(int argc, char** argv) {
    StopSignal::Install();
    // Past a file size limit (ulimit -f) a write fails with EFBIG instead of
    // killing the game: the store and every output then take the path they
    // take for a full disk (a notice, nothing lost, the target as it was).
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    std::optional<CommandLine> cl = ParseCommandLine(argc, argv, &error);
    if (!cl) return Fail(2, error);
    Log::SetConsoleLevel(cl->logLevel);
    if (cl->mode == CommandLine::Mode::Help) {
        std::fputs(cl->helpText.c_str(), stdout);
        return 0;
    }

    if (cl->mode == CommandLine::Mode::Reset)
        return ResetProgress(cl->options.savePath.empty() ? ProgressStore::DefaultPath() : cl->options.savePath, cl->resetYes,
                             std::cin, std::cout);

    // Scene files name the game's types: they must be known before any is read.
    RegisterGameTypes();
    const std::string given = cl->mode == CommandLine::Mode::Check && !cl->checkDir.empty() ? cl->checkDir : cl->options.contentDir;
    std::optional<std::filesystem::path> dir = FindContentDir(given, error);
    if (!dir) return Fail(1, error);
    if (cl->mode == CommandLine::Mode::Check) return RunCheck(*dir);
    if (cl->mode == CommandLine::Mode::Dump) return DumpScene(*dir, cl->dumpScene, std::cout, std::cerr);
    if (cl->mode == CommandLine::Mode::Solve) return RunSolve(cl->solve, *dir);
    if (cl->mode == CommandLine::Mode::Levels) return RunLevelsCheck(cl->levels, *dir);

    std::optional<InputScript> script;
    if (!cl->options.inputScript.empty()) {
        script = InputScript::Load(cl->options.inputScript, &error);
        if (!script) return Fail(2, error);
        if (!script->OrderNote().empty()) Log::Warning("{}", script->OrderNote());
    }

    GameSession session(cl->options, *dir);
    if (const std::optional<int> level = cl->options.level)
        if (std::optional<int> refused = RefusedLevel(session, *level, "--level")) return *refused;
    if (!session.Start()) return 1;
    if (script) session.GetApp().SetInputScript(std::move(*script));
    return session.GetApp().Run();
}

} // namespace

int RunKickback(int argc, char** argv) {
    const int code = RunUntilDone(argc, argv);
    // Everything has closed (pending saves flushed): a stopped run ends by its signal.
    StopSignal::RaiseCaught();
    return code;
}

} // namespace kb
