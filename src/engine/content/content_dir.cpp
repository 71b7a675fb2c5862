/*
 * Chooses the directory the game reads its content from. A directory given by the caller is final;
 * otherwise two places worked out from the running executable's path are tried in turn.
 */
#include "engine/content/content_dir.h"

#include <fmt/format.h>

namespace kb {

std::filesystem::path ExecutableDir() {
    // The error_code overload reports a failed read of the link through `ec` instead of throwing.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& given, std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        if (std::filesystem::is_directory(given, ec)) return given;
        // A wrong --content value fails here and does not fall back to the other places, so a
        // typing mistake cannot load different content.
        error = fmt::format("--content {}: no such directory", given.string());
        return std::nullopt;
    }
    // A build has its content beside the binary; an installed game (bin/)
    // has it under share/ of the same prefix.
    const std::filesystem::path exe = ExecutableDir();
    const std::filesystem::path beside = exe / "content";
    const std::filesystem::path installed = (exe / ".." / "share" / "kickback" / "content").lexically_normal();
    for (const std::filesystem::path& dir : {beside, installed})
        if (std::filesystem::is_directory(dir, ec)) return dir;
    error = fmt::format("no content directory at {} or {}; give one with --content DIR", beside.string(), installed.string());
    return std::nullopt;
}

} // namespace kb
