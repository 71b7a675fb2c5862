#pragma once
// Whole-file text reads and writes for content files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

/// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
/// Replaces the file's contents; false when it cannot be written.
bool WriteTextFile(const std::filesystem::path& path, std::string_view text);

} // namespace kb
