#include "engine/content/content_dir.h"

#include <fmt/format.h>

namespace kb {

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& given, std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        if (std::filesystem::is_directory(given, ec)) return given;
        error = fmt::format("--content {}: no such directory", given.string());
        return std::nullopt;
    }
    const std::filesystem::path beside = ExecutableDir() / "content";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    error = fmt::format("no content directory at {}; give one with --content DIR", beside.string());
    return std::nullopt;
}

} // namespace kb
