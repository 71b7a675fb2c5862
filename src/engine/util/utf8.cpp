/*
 * Checking and decoding share one helper, which reads a single sequence and answers its length or
 * 0. The check stops at the first 0; the decoder writes U+FFFD for it and moves on one byte, so
 * both loops always advance.
 */
#include "engine/util/utf8.h"

#include <cstdint>

namespace kb {

namespace {

// Reads the sequence at text[i]; its length, or 0 when it is not well formed.
size_t DecodeAt(std::string_view text, size_t i, char32_t& out) {
    auto byte = static_cast<uint8_t>(text[i]);
    int extra = 0;
    uint32_t code = 0;
    if (byte < 0x80) { out = byte; return 1; }
    if ((byte & 0xE0) == 0xC0) { extra = 1; code = byte & 0x1F; }
    else if ((byte & 0xF0) == 0xE0) { extra = 2; code = byte & 0x0F; }
    else if ((byte & 0xF8) == 0xF0) { extra = 3; code = byte & 0x07; }
    else return 0;
    // The bytes left include the lead byte, so a sequence needs more than `extra` of them; this
    // keeps the loop below inside the view.
    if (text.size() - i <= static_cast<size_t>(extra)) return 0;
    for (int k = 1; k <= extra; ++k) {
        auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Smallest value for each count of continuation bytes: C0 80 gathers to 0, below 0x80, and is
    // refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    out = static_cast<char32_t>(code);
    return static_cast<size_t>(extra) + 1;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    char32_t code = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = DecodeAt(text, i, code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so this is enough room.
    out.reserve(text.size());
    char32_t code = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = DecodeAt(text, i, code);
        out.push_back(n ? code : U'\uFFFD');
        i += n ? n : 1;
    }
    return out;
}

} // namespace kb
