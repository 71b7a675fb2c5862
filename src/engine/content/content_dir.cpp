/*
 * Finds the content directory: a given path is either used or refused, and without one the running
 * executable's location decides.
 */
#include "engine/content/content_dir.h"

#include <fmt/format.h>

namespace kb {

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    // A failed read, as where /proc is missing, gives an empty path instead of an exception.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path LayoutContentDir(const std::filesystem::path& exeDir) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(exeDir / "CMakeCache.txt", ec)) return exeDir / "content";
    // An exeDir of /usr/bin gives /usr/share/kickback/content; the ".." is resolved in the text
    // alone, without looking at the disk.
    return (exeDir / ".." / "share" / "kickback" / "content").lexically_normal();
}

std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& given, std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        if (std::filesystem::is_directory(given, ec)) return given;
        error = fmt::format("--content {}: no such directory", given.string());
        return std::nullopt;
    }
    const std::filesystem::path dir = LayoutContentDir(ExecutableDir());
    if (std::filesystem::is_directory(dir, ec)) return dir;
    error = fmt::format("no content directory at {}; give one with --content DIR", dir.string());
    return std::nullopt;
}

} // namespace kb
