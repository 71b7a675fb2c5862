/*
 * Writes go to a temporary file that takes the target's name only at the end. Open refuses
 * unsuitable paths, settles the real target, creates the temporary file beside it and wraps it in
 * a stdio stream. Commit flushes, syncs, closes, checks the target again and renames. Abandon is
 * the shared clean-up for a new Open, for failures and for destruction: a non-null stream_ still
 * needs closing, and a non-empty temp_ still names a file to delete.
 */
#include "engine/util/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace kb {
namespace {

namespace fs = std::filesystem;

// Reads errno as it stands, so call it before any clean-up that could overwrite the reason.
std::string ErrnoText() { return std::strerror(errno); }

// What a path that is no regular file is, for the refusal's line.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

// The tail of the path need not exist yet. An empty result means no absolute path could be formed,
// and callers take that as no match.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return {};
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

// A name no other writer (another game beside this one) picks at the same moment.
fs::path TempName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates names within one process and the pid separates processes; O_EXCL in
    // Open catches a clash that still happens.
    const unsigned long long salt = (static_cast<unsigned long long>(now) * 2654435761u) ^ (unsigned(::getpid()) << 16) ^ counter++;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%012llx.part", salt & 0xffffffffffffULL);
    // For "out.png" this gives ".out.png.", twelve hex digits and ".part". Staying in the target's
    // folder lets rename work, as it cannot cross file systems.
    return target.parent_path() / ("." + target.filename().string() + suffix);
}

} // namespace

std::optional<std::string> OutputFile::Refusal(const fs::path& path) {
    if (path.filename().empty()) return "it names a folder"; // "out/"
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? std::nullopt : std::optional<std::string>(KindOf(st.st_mode));
    struct stat link {};
    // stat follows links and lstat does not, so a name only lstat finds is a dangling link.
    if (errno == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return "it is a link to nothing";
    return std::nullopt; // absent, or a folder that cannot be read: opening says why
}

bool OutputFile::SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const fs::path ra = Resolved(a);
    return !ra.empty() && ra == Resolved(b);
}

bool OutputFile::Inside(const fs::path& path, const fs::path& folder) {
    const fs::path file = Resolved(path), root = Resolved(folder);
    if (file.empty() || root.empty()) return false;
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty()) continue; // the trailing "" of "dir/"
        // Whole components are compared, so "/out" does not contain "/output/a".
        if (f == file.end() || *f != *r) return false;
    }
    return true;
}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const fs::path& path, std::string* error) {
    Abandon();
    if (auto refused = Refusal(path)) {
        *error = *refused;
        return false;
    }
    // Through a link, the file it names is replaced and the link kept.
    std::error_code ec, absent;
    target_ = fs::is_symlink(fs::symlink_status(path, absent)) ? fs::canonical(path, ec) : path;
    if (ec) {
        *error = ec.message();
        return false;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp_ = TempName(target_);
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *error = ErrnoText();
        temp_.clear();
        return false;
    }
    // The replacement keeps the permissions of the file it replaces.
    struct stat st {};
    // The umask trims the mode given to open, so an existing target's bits are set explicitly.
    if (::stat(target_.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        *error = ErrnoText();
        ::close(fd);
        Abandon();
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string* error) {
    if (!stream_) {
        *error = "the file is not open";
        return false;
    }
    bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    if (!ok) *error = ErrnoText();
    // EINVAL means the file does not support syncing, which is not a failed write.
    if (ok && ::fsync(::fileno(stream_)) != 0 && errno != EINVAL) {
        *error = ErrnoText();
        ok = false;
    }
    // Closes even after a failure, while `ok` keeps the first error from being overwritten.
    if (std::fclose(stream_) != 0 && ok) {
        *error = ErrnoText();
        ok = false;
    }
    stream_ = nullptr;
    // Whatever took the target's name meanwhile is never replaced unless it is a file.
    if (ok) {
        if (auto refused = Refusal(target_)) {
            *error = *refused;
            ok = false;
        }
    }
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        *error = ErrnoText();
        ok = false;
    }
    // After the rename the temporary name is gone; clearing it leaves Abandon nothing to delete.
    if (ok) temp_.clear();
    Abandon();
    return ok;
}

void OutputFile::Abandon() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

} // namespace kb
