/*
 * Finds the user's data, config and state folders and creates folders on request. An absolute path
 * in the XDG variable wins; otherwise the fallback is joined to the home folder, taken from HOME
 * or else the password database. An empty path means no base is known and is passed on as it is.
 */
#include "engine/platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace kb {
namespace {

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also gives 0, with found left null, so both are tested. The entry's
    // strings live in buffer; returning a path copies them out in time.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// The base directory rules ignore unset, empty and relative values.
std::filesystem::path BaseDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    std::filesystem::path home = HomeDir();
    if (home.empty()) return {};
    return home / fallbackUnderHome;
}

std::filesystem::path KickbackDir(const char* variable, const char* fallbackUnderHome) {
    std::filesystem::path base = BaseDir(variable, fallbackUnderHome);
    // Joining to an empty base would give the relative path "kickback", which depends on the
    // current directory.
    return base.empty() ? base : base / "kickback";
}

} // namespace

std::filesystem::path KickbackDataDir() { return KickbackDir("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path KickbackConfigDir() { return KickbackDir("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path KickbackStateDir() { return KickbackDir("XDG_STATE_HOME", ".local/state"); }

std::optional<std::string> EnsureDirectory(const std::filesystem::path& dir) {
    // An empty path is not reported as an error, so callers must check for it themselves.
    if (dir.empty()) return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) return "cannot create " + dir.string() + ": " + error.message();
    if (!std::filesystem::is_directory(dir, error)) return dir.string() + " is not a folder";
    return std::nullopt;
}

} // namespace kb
