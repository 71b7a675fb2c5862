#pragma once
// The game's content with the benchmarks' arena (bench/content) in place of
// the second level, so that the level benchmarks measure the same place
// whatever the shipped levels become: a folder of links to the content's
// files, where the second level's template file is the arena's.
#include "bench_dir.h"

#include <filesystem>
#include <string>

namespace kb {

class BenchContent {
public:
    /// The folder, made on the first call; an empty path, with `error`
    /// set, when it could not be made.
    static const std::filesystem::path& Directory(std::string& error);
    /// The arena's winning input script.
    static std::filesystem::path WinReplay();

private:
    static bool Make(const std::filesystem::path& into, std::string& error);
};

} // namespace kb
