#include "engine/platform/json_lines_file.h"

#include "engine/platform/user_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kb {

JsonLinesFile::~JsonLinesFile() { Close(); }

std::optional<std::string> JsonLinesFile::Open(const std::filesystem::path& path) {
    Close();
    if (auto error = EnsureDirectory(path.parent_path())) return error;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return "cannot open " + path.string() + ": " + std::strerror(errno);
    path_ = path;
    return std::nullopt;
}

std::filesystem::path JsonLinesFile::RotatedPath(const std::filesystem::path& path) { return path.string() + ".1"; }

std::optional<std::string> JsonLinesFile::KeepInBounds() {
    struct stat mine {}, named {};
    if (::fstat(fd_, &mine) != 0) return std::nullopt;
    const bool stillNamed = ::stat(path_.c_str(), &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
    if (stillNamed && uint64_t(mine.st_size) < sizeLimit_) return std::nullopt;
    // Full: the records so far become the older file (unless another game did that already).
    if (stillNamed && ::rename(path_.c_str(), RotatedPath(path_).c_str()) != 0)
        return "cannot make room: " + std::string(std::strerror(errno));
    const std::filesystem::path path = path_;
    return Open(path);
}

void JsonLinesFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<std::string> JsonLinesFile::Append(const nlohmann::json& record) {
    if (fd_ < 0) return "the file is not open";
    if (sizeLimit_ > 0)
        if (auto error = KeepInBounds()) return error;
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return std::string("write failed: ") + std::strerror(errno);
        data += written;
        left -= static_cast<size_t>(written);
    }
    return std::nullopt;
}

} // namespace kb
