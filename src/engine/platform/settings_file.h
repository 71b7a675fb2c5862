#pragma once
// The player's settings: sound, haptics, the window's place and whether the
// outboxes are written. Kept apart from progress, in
// $XDG_CONFIG_HOME/kickback/settings.conf (~/.config/... when unset), so
// that `kickback reset` starts the game again without touching them.
//
// A text file a player may edit while the game is closed: one `Key=value`
// a line, a whole number or on/off (true/false, yes/no); `#` starts a
// comment line. A line that does not read is reported once (file:line:col)
// and kept as it is (until the game changes that key itself): the file is
// never rewritten without it.
//
// Every change is written at once: the file is read again (another game
// may have changed other keys), the change applied, and the whole written
// beside it and renamed into place, so a crash leaves the old file or the
// new one. A file that cannot be written is reported once; the values then
// hold for the run. ":memory:" keeps the values for the run only.
//
// Every change is traced as prefs{key,value}, as the progress store's are.
// Game thread only.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb {

class Trace;

class SettingsFile {
public:
    static constexpr std::string_view kInMemory = ":memory:";

    /// settings.conf in the game's config folder; ":memory:" when no home
    /// folder is known.
    static std::string DefaultPath();

    /// Reads the file (a missing one is an empty set of settings).
    SettingsFile(Trace& trace, std::string path);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool HasKey(std::string_view key) const;
    /// False when the change holds for this run only (the file cannot be written).
    bool SetInt(std::string_view key, int value);
    /// Several values in one write.
    bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
    /// Takes a value over from elsewhere (the progress store of an older
    /// game) without tracing it: nothing the game sees changes. False when
    /// it could not be written.
    bool Adopt(std::string_view key, int value);

    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return path_ != kInMemory; }

private:
    struct Line {
        std::string text;               ///< as in the file, for lines kept as they are
        std::optional<std::string> key; ///< a setting's line
    };
    /// The file's lines and values; reports faults the first time only.
    void Read(std::vector<Line>& lines, std::map<std::string, int, std::less<>>& values);
    bool Write(const std::vector<std::pair<std::string, int>>& changes);

    Trace& trace_;
    std::string path_;
    std::map<std::string, int, std::less<>> values_;
    bool reported_ = false;       ///< the file's faults were reported
    bool writeReported_ = false;  ///< a failed write was reported
};

} // namespace kb
