#include "engine/core/services.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// A missing service is a programming error in every build, release included:
// a message naming it, not a null reference far from the cause.
TEST(ServicesDeathTest, AskingForAMissingServiceAbortsWithAMessage) {
    const Services none;
    EXPECT_DEATH(none.GetRandom(), "this scene was given no such service");
}

} // namespace
} // namespace kb
