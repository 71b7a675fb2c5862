#pragma once
// Whole-file text reads and writes for content files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

/// What keeps `path` from being read as a content file ("is a link to
/// nothing", "is a folder, not a content file", ...); nothing for a regular
/// file or a link to one.
std::optional<std::string> FileFault(const std::filesystem::path& path);
/// The file's bytes, or nullopt when it cannot be read (or is no regular
/// file: a folder opens, and then reads as empty).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
/// Replaces the file with `text`, written beside it and renamed into place
/// (OutputFile); false, the file as it was, when it cannot be written.
bool WriteTextFile(const std::filesystem::path& path, std::string_view text);

} // namespace kb
