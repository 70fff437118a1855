/*
 * Checks that seat indices come out by two bit masks, each index once.
 */
#include "session/seat_order.h"

#include <gtest/gtest.h>

namespace {

TEST(SeatOrderTest, FirstMaskThenSecondThenTheRest) {
    // The masks hold bits 2 and 4, then 1 and 2; index 2 is in both and counts for the first.
    EXPECT_EQ(OrderIndicesByMasks(0b10100, 0b00110, 6), (std::vector<int32_t>{2, 4, 1, 0, 3, 5}));
    EXPECT_EQ(OrderIndicesByMasks(0, 0, 3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(OrderIndicesByMasks(~0ull, 0, 2), (std::vector<int32_t>{0, 1}));  // bits past the count ignored
    EXPECT_TRUE(OrderIndicesByMasks(1, 1, 0).empty());
    EXPECT_EQ(OrderIndicesByMasks(1ull << 63, 0, 100).front(), 63);  // at most 64 seats
    EXPECT_EQ(OrderIndicesByMasks(0, 0, 100).size(), 64u);
}

}  // namespace
