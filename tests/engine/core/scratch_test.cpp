/*
 * Checks that a Scratch list handed back at the end of its scope is lent again empty but with its
 * memory, while a nested loan gets separate storage.
 */
#include "engine/core/scratch.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(Scratch, ABorrowedListComesBackEmptyWithItsRoomAndNestedBorrowsGetTheirOwn) {
    const int* kept = nullptr;
    {
        Scratch<int> list;
        list->assign({1, 2, 3, 4, 5, 6, 7, 8});
        kept = list->data();
    }
    Scratch<int> again;
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 8u);
    // The same buffer, not just one as large.
    EXPECT_EQ(again->data(), kept);
    {
        Scratch<int> nested;
        nested->push_back(9);
        again->push_back(1);
        EXPECT_NE(nested->data(), again->data());
        EXPECT_EQ((*nested)[0], 9);
    }
    EXPECT_EQ(again->size(), 1u);
    EXPECT_EQ((*again)[0], 1);
}

} // namespace
} // namespace kb
