#include <gtest/gtest.h>

#include "ui/contact_sheet/contact_sheet_order.h"

namespace {

TEST(ContactSheetOrder, LinesFromTheTopEachReadLeftToRight) {
    // Two lines of snapped cards, given out of order.
    EXPECT_EQ(ContactSheetReadingOrder({{0, 256, 231}, {1, 12, 24}, {2, 12, 231}, {3, 256, 24}}),
              (std::vector<int32_t>{1, 3, 2, 0}));
    // Cards a few units apart in y read as one line, by x.
    EXPECT_EQ(ContactSheetReadingOrder({{0, 300, 30}, {1, 100, 33}, {2, 200, 24}}), (std::vector<int32_t>{1, 2, 0}));
    // Equal points keep the row order.
    EXPECT_EQ(ContactSheetReadingOrder({{2, 5, 5}, {0, 5, 5}, {1, 5, 5}}), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(ContactSheetReadingOrder({}).empty());
}

TEST(ContactSheetOrder, AChainOfSmallStepsIsCutWhereItLeavesTheLine) {
    // Each card is within 10 of the next, so the old pairwise rule was not
    // transitive; the line is cut more than 10 below its first card.
    const std::vector<int32_t> order = ContactSheetReadingOrder({{0, 400, 0}, {1, 300, 8}, {2, 200, 16}, {3, 100, 24}});
    EXPECT_EQ(order, (std::vector<int32_t>{1, 0, 3, 2}));
    // The answer does not depend on the order the cards are given in.
    EXPECT_EQ(ContactSheetReadingOrder({{3, 100, 24}, {1, 300, 8}, {2, 200, 16}, {0, 400, 0}}), order);
}

}  // namespace
