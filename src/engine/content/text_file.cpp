/*
 * Reads and replaces whole files as raw bytes, and puts into words why a path cannot be read. The
 * read and write report only success or failure; FileFault gives the reason for a path.
 */
#include "engine/content/text_file.h"

#include "engine/util/output_file.h"

#include <cerrno>

#include <fstream>
#include <sstream>

namespace kb {

std::optional<std::string> FileFault(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // status follows links, so a dangling link looks missing; symlink_status looks at the link
    // itself and tells the two apart.
    if (error)
        return error.value() == ELOOP ? "is a link loop"
               : error == std::errc::no_such_file_or_directory
                   ? (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) ? "is a link to nothing" : "is missing")
                   : "cannot look at it: " + error.message();
    if (std::filesystem::is_directory(status)) return "is a folder, not a content file";
    if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
    return std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets only the fail bit of `text`, so it gives an empty string, not nullopt.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

bool WriteTextFile(const std::filesystem::path& path, std::string_view text) {
    OutputFile out;
    std::string error;
    // Commit runs only after a complete write, so a short one leaves the old file in place.
    return out.Open(path, &error) && std::fwrite(text.data(), 1, text.size(), out.Stream()) == text.size() && out.Commit(&error);
}

} // namespace kb
