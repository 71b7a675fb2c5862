#pragma once
#include <string>
#include <string_view>

namespace kb {

/// True when text is well-formed UTF-8 (no overlong forms, surrogates or
/// values past U+10FFFF). Texts that end up in JSON must pass this.
bool IsValidUtf8(std::string_view text);

/// The code points of `text`; each byte that does not start a well-formed
/// sequence becomes U+FFFD, so any input gives something to show.
std::u32string DecodeUtf8(std::string_view text);

} // namespace kb
