#pragma once
// Where the game's content is: the directory given on the command line
// (--content DIR), else `content` next to the executable (the build links
// build/*/content to the repository's content/).
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

/// The content directory, or nullopt with a one-line reason in `error`.
/// `given` is the --content value (empty when not given).
std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& given, std::string& error);

/// The directory of the running executable (empty if it cannot be told).
std::filesystem::path ExecutableDir();

} // namespace kb
