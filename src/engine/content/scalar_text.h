#pragma once
// The text forms of plain values in content files: strict number and flag
// parsing (the whole text must be the value), the shortest float text that
// reads back to the same float, and when a text must be quoted.
#include "engine/content/yaml_node.h"

#include <string>
#include <string_view>
#include <vector>

namespace kb::ScalarText {

/// A finite float; an optional leading '+'. False for anything else.
bool ParseFloat(std::string_view text, float& out);

enum class IntResult { Ok, NotANumber, OutOfRange };
/// A 32-bit whole number in decimal; an optional leading '+'.
IntResult ParseInt(std::string_view text, int& out);

/// true / false, in any letter case.
bool ParseBool(std::string_view text, bool& out);

/// The shortest text that reads back to exactly `v`.
std::string FormatFloat(float v);

/// Whether a text would read back as something else when written plain
/// (empty, null, a flag or a number), so the writer quotes it.
bool NeedsQuotes(std::string_view text);

/// " (did you mean "x"?)" for the candidate closest to `given` when it is
/// a likely typo, else empty.
std::string DidYouMean(std::string_view given, const std::vector<std::string>& candidates);

/// How a value looks in an error message: `"abc"`, `a list`, `nothing`, and
/// for a value lost to a comment (`key: #abc`) a hint to quote it.
std::string Describe(const YamlNode& node);

} // namespace kb::ScalarText
