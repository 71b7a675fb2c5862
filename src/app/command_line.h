#pragma once
// The kickback command line: options into AppOptions, one-line errors.
#include "engine/app/app_options.h"
#include "engine/core/log.h"
#include "solve/levels_check.h"
#include "solve/solver.h"

#include <optional>
#include <string>
#include <vector>

namespace kb {

struct CommandLine {
    enum class Mode { Run, Check, Dump, Solve, Levels, Reset, Help };
    Mode mode = Mode::Run;
    AppOptions options;
    std::string checkDir; ///< for check; empty: the content folder
    std::string dumpScene;
    SolveOptions solve;     ///< for solve; its content folder is the run's
    bool resetYes = false; ///< for reset: no question asked
    LevelsCheckOptions levels; ///< for levels; its content folder and level count are the run's
    std::string helpText;   ///< for help: the help, or the version line
    LogLevel logLevel = LogLevel::Info; ///< the lowest level printed (--verbose: debug, --quiet: error)
};

/// Parses argv. On a bad option or value returns nothing and sets `error`
/// to one line (the caller exits 2).
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string* error);

} // namespace kb
