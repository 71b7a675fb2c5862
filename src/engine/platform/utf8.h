#pragma once
#include <string_view>

namespace kb {

/// True when text is well-formed UTF-8 (no overlong forms, surrogates or
/// values past U+10FFFF). Texts that end up in JSON must pass this.
bool IsValidUtf8(std::string_view text);

} // namespace kb
