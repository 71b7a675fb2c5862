/*
 * Owns one descriptor and appends JSON records through it, with -1 in fd_ meaning closed. Failures
 * come back as text, and a failed Append leaves the file open, so closing it is the caller's
 * decision.
 */
#include "engine/platform/json_lines_file.h"

#include "engine/platform/user_dirs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kb {

JsonLinesFile::~JsonLinesFile() { Close(); }

std::optional<std::string> JsonLinesFile::Open(const std::filesystem::path& path) {
    // Reopening would otherwise leak the old descriptor.
    Close();
    if (auto error = EnsureDirectory(path.parent_path())) return error;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return "cannot open " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
}

void JsonLinesFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<std::string> JsonLinesFile::Append(const nlohmann::json& record) {
    if (fd_ < 0) return "the file is not open";
    // No indentation keeps the record on one line, and invalid UTF-8 is replaced where the default
    // handler would throw.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return std::string("write failed: ") + std::strerror(errno);
        data += written;
        left -= static_cast<size_t>(written);
    }
    return std::nullopt;
}

} // namespace kb
