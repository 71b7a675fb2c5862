/*
 * Checks the rules for app tokens and the small AttributionConfig value, without starting the
 * service. A token goes from the environment or the build into a config, and these tests pin down
 * which source wins, what counts as valid and how much of a token may be shown.
 */
#include "engine/platform/attribution_config.h"

#include "engine/platform/scoped_env.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

using namespace std::string_literals;

TEST(AttributionConfig, AppTokensAreTwelveLowerCaseLettersAndDigits) {
    struct Case {
        std::string token;
        bool valid;
    };
    // Twelve bytes alone are not enough. The non-ASCII case is ten letters and one two-byte
    // character. The NUL case needs the s suffix: a plain literal would end at the NUL and fail
    // for its eleven characters instead.
    const Case cases[] = {
        {"abcdefghijkl", true},         // 12
        {"abcdefghijk", false},         // 11
        {"abcdefghijklm", false},       // 13
        {"123456789012", true},         // digits only
        {"k3x9q0w2m8z1", true},
        {"Abcdefghijkl", false},        // upper case
        {"ABCDEFGHIJKL", false},
        {"abcdefghij-l", false},        // punctuation
        {"abc.efghijkl", false},
        {"abcdefghijk ", false},        // a space
        {"abcdefghij\xc3\xa9", false},  // twelve bytes, but not ASCII
        {"abcdefghijk\0"s, false},      // twelve bytes with a NUL
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidAppToken(c.token), c.valid) << testing::PrintToString(c.token);
    // Checked while compiling, so a build configured with a malformed token stops here.
    static_assert(IsValidAppToken(KICKBACK_ATTRIBUTION_TOKEN));
}

TEST(AttributionConfig, MaskedTokensHideAllButTheirFirstTwoCharacters) {
    EXPECT_EQ(MaskedAppToken("kb0attrib001"), "kb**********");
    // The upper-case K can't occur in a valid token and comes out as "?", while the b after it is
    // still shown.
    EXPECT_EQ(MaskedAppToken("Kb0attrib001"), "?b**********");
    EXPECT_EQ(MaskedAppToken("short"), "*****"); // too short to show any of it
    EXPECT_EQ(MaskedAppToken(""), "");
    // The mask stops at 32 stars: 100 characters give 2 + 32 = 34, so the length of a long input
    // isn't given away.
    EXPECT_EQ(MaskedAppToken(std::string(100, 'a')), "aa" + std::string(32, '*'));
}

TEST(AttributionConfig, TheEnvironmentOverridesTheBuildToken) {
    {
        ScopedEnv unset("KICKBACK_ATTRIBUTION_TOKEN", std::nullopt);
        EXPECT_EQ(AttributionAppToken(), KICKBACK_ATTRIBUTION_TOKEN);
    }
    {
        // An empty variable counts as unset.
        ScopedEnv empty("KICKBACK_ATTRIBUTION_TOKEN", "");
        EXPECT_EQ(AttributionAppToken(), KICKBACK_ATTRIBUTION_TOKEN);
    }
    ScopedEnv wrong("KICKBACK_ATTRIBUTION_TOKEN", "Not-A-Token!");
    EXPECT_EQ(AttributionAppToken(), "Not-A-Token!"); // handed on as it is; Start refuses it
}

TEST(AttributionConfig, SuppressSilencesOnlyWhenAllowed) {
    // Without the third argument suppress is not allowed, and asking for it below gives Assert.
    AttributionConfig config("abcdefghijkl", AttributionEnvironment::Production);
    EXPECT_EQ(config.LogLevel(), AttributionLogLevel::Info);
    EXPECT_FALSE(config.SendInBackground());
    config.SetLogLevel(AttributionLogLevel::Suppress);
    EXPECT_EQ(config.LogLevel(), AttributionLogLevel::Assert);

    AttributionConfig allowed("abcdefghijkl", AttributionEnvironment::Production, true);
    allowed.SetLogLevel(AttributionLogLevel::Suppress);
    EXPECT_EQ(allowed.LogLevel(), AttributionLogLevel::Suppress);
    EXPECT_EQ(AttributionLogLevelName(allowed.LogLevel()), "suppress");
    EXPECT_EQ(AttributionEnvironmentName(AttributionEnvironment::Production), "production");
    EXPECT_EQ(AttributionEnvironmentName(AttributionEnvironment::Sandbox), "sandbox");
}

} // namespace
} // namespace kb
