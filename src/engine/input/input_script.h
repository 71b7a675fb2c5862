#pragma once
// A scripted run's input, one event a line:
//   <frame> down <x> <y>    press at pixel (x, y), origin bottom left
//   <frame> move <x> <y>
//   <frame> up              release where the pointer is
//   <frame> tap <name>      press on the centre of the UI element <name>,
//                           release one frame later
//   <frame> key <name>      press a key: escape or submit
//   <frame> quit            end the run after this frame
// '#' starts a comment; blank lines are skipped.
#include "engine/input/keyboard.h"
#include "engine/math/rotation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, Key, Quit };
    int64_t frame = 0;
    Kind kind = Kind::Move;
    Vec2 position{0.f};
    std::string target; ///< for Tap
    Key key = Key::Escape; ///< for Key
    int line = 0;
};

class InputScript {
public:
    /// Parses `text`; on a bad line, returns nothing and sets `error` to
    /// "<source>:<line>: <message>".
    static std::optional<InputScript> Parse(std::string_view text, std::string_view source, std::string* error);
    /// A script of `events` (put in frame order, lines of one frame kept in
    /// their order): a script made by a tool, not read from a file.
    static InputScript FromEvents(std::vector<ScriptEvent> events, std::string source);
    /// Reads and parses a script file of at most kMaxBytes.
    static std::optional<InputScript> Load(const std::string& path, std::string* error);
    static constexpr size_t kMaxBytes = 16u << 20;

    /// Events in frame order (lines of one frame in file order).
    const std::vector<ScriptEvent>& Events() const { return events_; }
    /// The first line whose frame comes before the line above it, as
    /// "<source>:<line>: ..." (the events are played sorted); empty when the
    /// lines are in frame order.
    const std::string& OrderNote() const { return orderNote_; }
    /// Where the script came from (its file), for messages.
    const std::string& Source() const { return source_; }
    /// A word of the script as it goes into a message: control bytes and
    /// bytes outside printable ASCII as \xNN, so a message never carries raw
    /// terminal codes, and a long word cut short.
    static std::string Shown(std::string_view word);

private:
    std::vector<ScriptEvent> events_;
    std::string source_;
    std::string orderNote_;
};

} // namespace kb
