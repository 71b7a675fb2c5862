#include "engine/util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

using namespace std::string_literals;

TEST(Utf8, AcceptsWellFormedAndRefusesMalformedText) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"level_10", true},
        {"a\0b"s, true},
        {"\xc3\xa9", true},          // é
        {"\xe2\x82\xac", true},      // €
        {"\xf0\x9f\x8e\xaf", true},  // U+1F3AF
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF, the last code point
        {"\xff", false},
        {"\x80", false},             // a continuation byte alone
        {"\xc3", false},             // cut short
        {"\xe2\x82", false},         // cut short
        {"\xc0\xaf", false},         // overlong '/'
        {"\xe0\x80\xaf", false},     // overlong '/'
        {"\xed\xa0\x80", false},     // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"ok\xc3(", false},          // a continuation that is not one
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

} // namespace
} // namespace kb
