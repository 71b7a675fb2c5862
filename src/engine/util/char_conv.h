#pragma once
// std::from_chars and std::to_chars over a whole text, floats included. A
// standard library without floating-point <charconv> (emscripten's) reads
// floats with strtof, which rounds as exactly, held to from_chars' syntax (no
// spaces, no hex), and writes fmt's shortest form, which reads back to the
// same float as to_chars' does.
#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace kb {

#ifdef __cpp_lib_to_chars
inline constexpr bool kFloatCharConv = true;
#else
inline constexpr bool kFloatCharConv = false;
#endif

/// Reads `text`, all of it, into `out`; false when it is not one number of T's syntax or range.
template <class T> bool FromChars(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T> && !kFloatCharConv) {
        if (text.empty() || text[0] == '+' || text.find_first_of(" \t\n\r\f\vxX") != std::string_view::npos) return false;
        const std::string copy(text);
        char* end = nullptr;
        errno = 0;
        const T v = std::is_same_v<T, float> ? std::strtof(copy.c_str(), &end) : static_cast<T>(std::strtod(copy.c_str(), &end));
        if (errno != 0 || end != copy.c_str() + copy.size()) return false;
        out = v;
        return true;
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

/// The shortest text that reads back as `v`.
inline std::string ToChars(float v) {
#ifdef __cpp_lib_to_chars
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
#else
    return fmt::format("{}", v);
#endif
}

} // namespace kb
