/*
 * Reads an input script into a list of events sorted by frame, or gives one error message that
 * names the source. Load reads the file within a size limit and hands the text to Parse, which
 * checks it line by line and stops at the first bad one. FromEvents does the sorting for parsed
 * scripts and for those built in code, so both keep the same order rule.
 */
#include "engine/input/input_script.h"

#include "engine/util/char_conv.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kb {
namespace {

// The words are views into the line and last only as long as its text. '\r' counts as a space, so
// files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

} // namespace

std::string InputScript::Shown(std::string_view word) {
    constexpr size_t kLongest = 64;
    std::string out;
    // Unsigned, so that bytes from 0x80 up do not turn negative and print as more than two hex
    // digits. An escape byte comes out as \x1b.
    for (unsigned char c : word.substr(0, kLongest)) {
        if (c >= 0x20 && c < 0x7f)
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("\\x{:02x}", c);
    }
    // A word of 70 bytes shows its first 64 and then "... (70 bytes)"; the count is of the word,
    // not of the escaped text.
    if (word.size() > kLongest) out += fmt::format("... ({} bytes)", word.size());
    return out;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view source, std::string* error) {
    InputScript script;
    script.source_ = source;
    int lineNo = 0;
    size_t pos = 0;
    auto fail = [&](std::string_view message) {
        if (error) *error = fmt::format("{}:{}: {}", source, lineNo, message);
        return std::nullopt;
    };
    // With <= the text after the last newline is also taken as a line; it may be empty, and is
    // then skipped. Setting pos past the end stops the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Cut before the line is split, so a '#' inside a word starts a comment too, and a tap
        // target cannot contain one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;

        ScriptEvent e;
        e.line = lineNo;
        if (!FromChars(w[0], e.frame) || e.frame < 0) return fail(fmt::format("bad frame number \"{}\"", Shown(w[0])));
        if (w.size() < 2) return fail("missing event after the frame number");
        std::string_view kind = w[1];
        // Counts all words of the line, the frame and the event included. Arguments are read only
        // when the count fits, so w[2] and w[3] exist; a wrong count is reported below, less those
        // two words.
        size_t expected;
        if (kind == "down" || kind == "move") {
            e.kind = kind == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Move;
            expected = 4;
            if (w.size() == expected) {
                if (!FromChars(w[2], e.position.x) || !FromChars(w[3], e.position.y) || !std::isfinite(e.position.x) ||
                    !std::isfinite(e.position.y))
                    return fail(fmt::format("bad position \"{} {}\"", Shown(w[2]), Shown(w[3])));
            }
        } else if (kind == "up") {
            e.kind = ScriptEvent::Kind::Up;
            expected = 2;
        } else if (kind == "tap") {
            e.kind = ScriptEvent::Kind::Tap;
            expected = 3;
            if (w.size() == expected) e.target = std::string(w[2]);
        } else if (kind == "key") {
            e.kind = ScriptEvent::Kind::Key;
            expected = 3;
            if (w.size() == expected) {
                std::optional<Key> key = KeyNamed(w[2]);
                if (!key) return fail(fmt::format("unknown key \"{}\" (expected escape or submit)", w[2]));
                e.key = *key;
            }
        } else if (kind == "quit") {
            e.kind = ScriptEvent::Kind::Quit;
            expected = 2;
        } else {
            return fail(fmt::format("unknown event \"{}\" (expected down, move, up, tap, key or quit)", Shown(kind)));
        }
        if (w.size() != expected)
            return fail(fmt::format("\"{}\" takes {} argument{}", Shown(kind), expected - 2, expected - 2 == 1 ? "" : "s"));
        // Compares with the line before, and notes only the first step back: frames 5, 3, 1 give a
        // note for 3 alone.
        if (!script.events_.empty() && e.frame < script.events_.back().frame && script.orderNote_.empty())
            script.orderNote_ = fmt::format("{}:{}: frame {} comes after frame {}; the events are played in frame order",
                                            source, lineNo, e.frame, script.events_.back().frame);
        script.events_.push_back(std::move(e));
    }
    InputScript sorted = FromEvents(std::move(script.events_), std::move(script.source_));
    // FromEvents builds a new script without a note, so it is carried over here.
    sorted.orderNote_ = std::move(script.orderNote_);
    return sorted;
}

InputScript InputScript::FromEvents(std::vector<ScriptEvent> events, std::string source) {
    InputScript script;
    script.events_ = std::move(events);
    script.source_ = std::move(source);
    // The sort must be stable: a down and an up on the same frame would otherwise be free to swap.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = fmt::format("{}: cannot read the input script", path);
        return std::nullopt;
    }
    // Read at most one byte past the limit: a device like /dev/zero never ends.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, which is the normal case; gcount tells
    // how much of it is text. A file of exactly kMaxBytes passes, one byte more does not.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        if (error) *error = fmt::format("{}: the input script is larger than {} MiB", path, kMaxBytes >> 20);
        return std::nullopt;
    }
    return Parse(text, path, error);
}

} // namespace kb
