#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "session/ordered_row_texts.h"

namespace {

std::vector<std::pair<int32_t, std::string>> TakeAll(OrderedRowTexts& queue) {
    std::vector<std::pair<int32_t, std::string>> taken;
    while (!queue.Done()) taken.push_back(queue.Take());
    return taken;
}

using Entries = std::vector<std::pair<int32_t, std::string>>;

TEST(OrderedRowTextsTest, RowsWaitOnceAndAnswersGoFirst) {
    OrderedRowTexts queue;
    for (int32_t row : {0, 1, 2}) queue.Reinsert(row, false, "");
    queue.Reinsert(1, false, "d-1");   // keeps its place, takes the text
    queue.Reinsert(2, true, "");       // first, keeping no text
    queue.Reinsert(7, true, "d-7");    // a new row at the front
    queue.Reinsert(-1, true, "d-x");   // never
    EXPECT_EQ(queue.Waiting(), 4u);
    EXPECT_EQ(queue.Take(), (std::pair<int32_t, std::string>{7, "d-7"}));
    queue.Reinsert(1, true, "");       // found after the read position: the text stays
    EXPECT_EQ(TakeAll(queue), (Entries{{1, "d-1"}, {2, ""}, {0, ""}}));
    queue.Reinsert(7, false, "");      // taken rows wait again as new ones
    EXPECT_EQ(TakeAll(queue), (Entries{{7, ""}}));
    queue.Clear();
    EXPECT_TRUE(queue.Done());
}

TEST(OrderedRowTextsTest, PuttingBackFromTheLastKeepsTheOrderAtTheFront) {
    OrderedRowTexts queue;
    for (int32_t row : {0, 1, 2, 3, 4}) queue.Reinsert(row, false, "");
    const auto a = queue.Take(), b = queue.Take(), c = queue.Take();
    for (const auto& entry : {c, b}) queue.Reinsert(entry.first, true, entry.second);
    (void)a;
    EXPECT_EQ(TakeAll(queue), (Entries{{1, ""}, {2, ""}, {3, ""}, {4, ""}}));
}

}  // namespace
