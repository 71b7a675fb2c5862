#pragma once
// Where the game's content is: the directory given on the command line
// (--content DIR), else the one folder the executable's layout has for it.
// A build folder (it holds CMakeCache.txt) has `content` beside the binary
// (the build links it to the repository's content/); an installed game, in
// bin/ or games/ of a prefix, has it under share/kickback/ of that prefix
// and reads nothing beside itself.
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

/// The content directory, or nullopt with a one-line reason in `error`.
/// `given` is the --content value (empty when not given).
std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& given, std::string& error);

/// The content folder of an executable in `exeDir`, by its layout (build
/// folder or installed), whether or not it exists.
std::filesystem::path LayoutContentDir(const std::filesystem::path& exeDir);

/// The directory of the running executable (empty if it cannot be told).
std::filesystem::path ExecutableDir();

} // namespace kb
