/*
 * Converts scalar text to numbers and flags, decides when text needs quotes, and words parts of
 * error messages. The parsers write their output only on success, so a caller's default survives
 * bad input. The functions share no state and can be called in any order.
 */
#include "engine/content/scalar_text.h"

#include "engine/util/char_conv.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kb::ScalarText {
namespace {

// std::from_chars takes a minus but no plus, hence this step. A sign after the plus blocks it,
// otherwise "+-5" would read as -5; a lone "+" is kept and then fails to parse.
std::string_view StripPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

} // namespace

bool ParseFloat(std::string_view text, float& out) {
    text = StripPlus(text);
    if (text.empty()) return false;
    float v = 0.f;
    if (!FromChars(text, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

IntResult ParseInt(std::string_view text, int& out) {
    text = StripPlus(text);
    if (text.empty()) return IntResult::NotANumber;
    // The wider type lets 3000000000 parse and then be reported as out of range by the int limits
    // below.
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Tested before the error code because from_chars moves past all the digits even on overflow:
    // a string of thirty nines is OutOfRange, but the same string ending in "x" is NotANumber, as
    // is "12.5".
    if (end != text.data() + text.size()) return IntResult::NotANumber;
    if (ec == std::errc::result_out_of_range) return IntResult::OutOfRange;
    if (ec != std::errc()) return IntResult::NotANumber;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return IntResult::OutOfRange;
    out = static_cast<int>(v);
    return IntResult::Ok;
}

bool ParseBool(std::string_view text, bool& out) {
    if (EqualsIgnoreCase(text, "true")) out = true;
    else if (EqualsIgnoreCase(text, "false")) out = false;
    else return false;
    return true;
}

std::string FormatFloat(float v) { return ToChars(v); }

bool NeedsQuotes(std::string_view text) {
    if (text.empty() || text == "~" || EqualsIgnoreCase(text, "null")) return true;
    // Wider than what ParseBool accepts, since YAML 1.1 readers also take words such as "yes" and
    // "off" as flags.
    static constexpr std::string_view kFlagWords[] = {"true", "false", "yes", "no", "on", "off", "y", "n"};
    for (std::string_view w : kFlagWords)
        if (EqualsIgnoreCase(text, w)) return true;
    // Goes by the first character alone, so "3rd_floor" is quoted too, though it is no number.
    const char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Finds the nearest candidate, then drops it if it is too far off. The nine letters of "fixedStep"
// allow three edits, the four of "tags" only one.
std::string DidYouMean(std::string_view given, const std::vector<std::string>& candidates) {
    // Edit distance counting a swap of neighbours as one edit (the usual
    // typo); a suggestion is at most a third of the name away.
    auto distance = [](std::string_view a, std::string_view b) {
        auto same = [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); };
        const size_t w = b.size() + 1;
        // A flat table: cell i * w + j holds the edits between the first i characters of a and the
        // first j of b.
        std::vector<size_t> d((a.size() + 1) * w);
        for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
        for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
        for (size_t i = 1; i <= a.size(); ++i)
            for (size_t j = 1; j <= b.size(); ++j) {
                size_t v = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
                // The swap case: "gravtiy" is one edit from "gravity", where two substitutions
                // would count as two.
                if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) v = std::min(v, d[(i - 2) * w + j - 2] + 1);
                d[i * w + j] = v;
            }
        return d[a.size() * w + b.size()];
    };
    // Bounds the table to 65 by 65 cells, as the same limit on candidates does.
    if (given.size() > 64) return {};
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        if (c.size() > 64) continue;
        size_t d = distance(given, c);
        // The strict comparison keeps the earliest candidate on a tie.
        if (!best || d < bestDistance) best = &c, bestDistance = d;
    }
    // A name that differs only in case is worth saying too ("lit" for "Lit").
    if (!best || best->size() < 3 || *best == given || bestDistance > std::max<size_t>(1, best->size() / 3)) return {};
    return fmt::format(" (did you mean \"{}\"?)", *best);
}

std::string Describe(const YamlNode& node) {
    switch (node.GetKind()) {
    case YamlNode::Kind::Scalar: return fmt::format("\"{}\"", node.Text().size() > 40 ? node.Text().substr(0, 40) + "..." : node.Text());
    case YamlNode::Kind::Sequence: return "a list";
    case YamlNode::Kind::Map: return "a map";
    case YamlNode::Kind::Null: break;
    }
    // YAML takes an unquoted # after a space as a comment, so the value arrives as null; showing
    // the lost text explains why.
    if (!node.CommentedOut().empty())
        return fmt::format("nothing ({} is read as a comment: put it in quotes)", node.CommentedOut());
    return "nothing";
}

} // namespace kb::ScalarText
