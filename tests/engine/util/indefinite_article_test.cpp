/*
 * Checks that WithArticle picks "a" or "an" by sound and not by first letter alone: Unit and
 * UIManager take "a", Umbrella takes "an", and the name itself stays unchanged.
 */
#include "engine/util/indefinite_article.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(WithArticle, FitsTheSoundOfTheName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Animator", "an Animator"},   {"Camera", "a Camera"},         {"Effect", "an Effect"},
        {"Image", "an Image"},         {"ObjectPool", "an ObjectPool"}, {"UIManager", "a UIManager"},
        {"Unit", "a Unit"},            {"Umbrella", "an Umbrella"},     {"arrow", "an arrow"},
        {"Level", "a Level"},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(WithArticle(word), expected);
}

} // namespace
} // namespace kb
