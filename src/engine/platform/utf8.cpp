/*
 * Checks text one sequence at a time: the lead byte gives the length, the following bytes fill in
 * the code point, and its value is then checked.
 */
#include "engine/platform/utf8.h"

#include <cstdint>

namespace kb {

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (byte < 0x80) { ++i; continue; }
        if ((byte & 0xE0) == 0xC0) { extra = 1; code = byte & 0x1F; }
        else if ((byte & 0xF0) == 0xE0) { extra = 2; code = byte & 0x0F; }
        else if ((byte & 0xF8) == 0xF0) { extra = 3; code = byte & 0x07; }
        else return false;
        // The lead byte and its extra bytes must all fit, so a sequence cut off at the end fails
        // before it is read.
        if (text.size() - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by extra: C0 80 decodes to 0, below 0x80, and is refused as overlong.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

} // namespace kb
