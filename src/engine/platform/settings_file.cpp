/*
 * Keeps the settings as lines of text, with the parsed numbers in values_ to answer reads. The
 * constructor reads the file once; each later change goes through Write, which updates values_,
 * reads the file again, edits the lines of the changed keys and hands the whole text to
 * ReplaceFile. SetInts traces before it writes, while Adopt goes straight to Write. The two
 * reported flags last as long as the object, so repeated reads and writes do not repeat their
 * warnings.
 */
#include "engine/platform/settings_file.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/user_dirs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kb {
namespace {

// Must begin with '#': Read then skips it as a comment, and Write sees from it that the file has
// its heading.
constexpr std::string_view kHeader =
    "# Kickback's settings: one Key=value a line (a number, or on/off). Edit while the game is closed.\n";

// The casts matter: isspace is undefined for a negative char, which a byte above 127 can be. The
// '\r' of a file with Windows line ends goes too.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A space inside fails, so "Sound On=1" is not a setting and its line gets no key.
bool IsKey(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::optional<int> ReadValue(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "on" || lower == "true" || lower == "yes") return 1;
    if (lower == "off" || lower == "false" || lower == "no") return 0;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "-3" reads as -3, but "12px" and "1.5" stop early,
    // and 99999999999 does not fit an int; these give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes `text` beside `path` and renames it into place; why not, or nothing.
std::optional<std::string> ReplaceFile(const std::filesystem::path& path, const std::string& text) {
    if (auto why = EnsureDirectory(path.parent_path())) return why;
    std::error_code ec;
    // A missing path passes. A pipe or device stops here, since the rename below would put a plain
    // file in its place.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return "it is not a regular file";
    // In the same folder, so the rename stays within one file system and swaps the file in one
    // step. The process id keeps two running games off each other's fresh file.
    const std::filesystem::path fresh = path.string() + "." + std::to_string(::getpid()) + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    // write may take only part: of 100 bytes it may accept 60, and the next turn starts at byte
    // 60. A call broken off by a signal is tried again.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const int writeErrno = done == text.size() ? 0 : (errno ? errno : EIO);
    // Synced before the rename; otherwise a power loss could leave the new name on a file whose
    // contents never reached the disk.
    const bool synced = writeErrno == 0 && ::fsync(fd) == 0;
    // Kept now, because close may change errno.
    const int syncErrno = errno;
    ::close(fd);
    if (writeErrno != 0 || !synced) {
        std::filesystem::remove(fresh, ec);
        return std::strerror(writeErrno != 0 ? writeErrno : syncErrno);
    }
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        // Kept before the clean-up, which may change errno.
        const int e = errno;
        std::filesystem::remove(fresh, ec);
        return std::strerror(e);
    }
    return std::nullopt;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, not nothing: inserting no characters sets the fail bit
    // on text, while only in is tested.
    if (in.bad()) return std::nullopt;
    return text.str();
}

} // namespace

std::string SettingsFile::DefaultPath() {
    const std::filesystem::path dir = KickbackConfigDir();
    if (dir.empty()) {
        Log::Warning("no home folder is known; settings are kept for this run only");
        return std::string(kInMemory);
    }
    return (dir / "settings.conf").string();
}

SettingsFile::SettingsFile(Trace& trace, std::string path) : trace_(trace), path_(std::move(path)) {
    if (!IsPersistent()) return;
    // Dropped after the constructor; Write reads the lines afresh, so they are never stale.
    std::vector<Line> lines;
    Read(lines, values_);
}

void SettingsFile::Read(std::vector<Line>& lines, std::map<std::string, int, std::less<>>& values) {
    std::error_code ec;
    // A missing file is no fault: both outputs stay as they were and no flag is set.
    if (!std::filesystem::exists(path_, ec)) return;
    const std::optional<std::string> text =
        std::filesystem::is_regular_file(path_, ec) ? ReadWhole(path_) : std::nullopt;
    if (!text) {
        if (!reported_) Log::Warning("{}: cannot be read; the settings are the defaults, and changes hold for this run only", path_);
        // The warning above already says that changes will not be kept, so Write's own warning is
        // silenced as well.
        reported_ = writeReported_ = true;
        return;
    }
    std::istringstream in(*text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        // The untrimmed text is stored, so a line nobody changes goes back with its spacing and
        // comments.
        lines.push_back(Line{raw, std::nullopt});
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        const std::string_view key = Trim(line.substr(0, std::min(equals, line.size())));
        const std::string_view valueText = equals == line.npos ? std::string_view() : Trim(line.substr(equals + 1));
        const std::optional<int> value = equals == line.npos || !IsKey(key) ? std::nullopt : ReadValue(valueText);
        // A setting's line, read or not: a change of its key replaces it.
        if (equals != line.npos && IsKey(key)) lines.back().key = std::string(key);
        if (!value) {
            // Counted from 1 in the untrimmed line. For "  Sound = loud" the '=' is at index 8 and
            // the 'l' at 10, so column 11 is reported; with no value at all it is the column of
            // the '='.
            const size_t column = (equals == line.npos || !IsKey(key) ? raw.find(line.front())
                                                                      : raw.find(valueText.empty() ? '=' : valueText.front(), raw.find('='))) + 1;
            if (!reported_)
                Log::Warning("{}:{}:{}: expected Key=value with a whole number or on/off, got \"{}\"; the line is kept and ignored",
                             path_, number, column, std::string(line));
            continue;
        }
        values.insert_or_assign(std::string(key), *value);
    }
    // Write calls Read for each change, and without this each would report the same bad lines
    // again.
    reported_ = true;
}

int SettingsFile::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SettingsFile::HasKey(std::string_view key) const { return values_.contains(key); }

bool SettingsFile::SetInt(std::string_view key, int value) { return SetInts({{key, value}}); }

bool SettingsFile::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    std::vector<std::pair<std::string, int>> changes;
    for (const auto& [key, value] : values) {
        changes.emplace_back(std::string(key), value);
        trace_.Event("prefs", {{"key", key}, {"value", value}});
    }
    return Write(changes);
}

bool SettingsFile::Adopt(std::string_view key, int value) { return Write({{std::string(key), value}}); }

bool SettingsFile::Write(const std::vector<std::pair<std::string, int>>& changes) {
    // Done before the file is touched, so the new values hold for this run even if the write
    // fails.
    for (const auto& [key, value] : changes) values_.insert_or_assign(key, value);
    if (!IsPersistent()) return false;
    // The file as it is now: another game may have changed other keys since.
    std::vector<Line> lines;
    // Filled and dropped: another game's changes survive in lines and so in the file, but values_
    // here does not take them up.
    std::map<std::string, int, std::less<>> current;
    Read(lines, current);
    for (const auto& [key, value] : changes) {
        auto it = std::find_if(lines.begin(), lines.end(), [&k = key](const Line& l) { return l.key == k; });
        const std::string text = key + "=" + std::to_string(value);
        // Replaced in place, so the order and the comments around it stay. An unreadable
        // "Music=loud" has its key too, so setting Music to 0 turns it into "Music=0" and adds no
        // second line.
        if (it != lines.end()) it->text = text;
        else lines.push_back(Line{text, key});
    }
    // Added only when the first line is not a comment, so a new file gets the heading and later
    // writes do not stack it.
    std::string text = lines.empty() || lines.front().text.empty() || lines.front().text[0] != '#' ? std::string(kHeader) : "";
    for (const Line& line : lines) text += line.text + "\n";
    if (auto why = ReplaceFile(path_, text)) {
        if (!writeReported_) Log::Warning("{}: cannot be written ({}); settings changed now hold for this run only", path_, *why);
        writeReported_ = true;
        return false;
    }
    return true;
}

} // namespace kb
