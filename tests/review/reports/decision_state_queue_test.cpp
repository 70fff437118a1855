// The queue of the host's decision states: rows wait, each once, in their order.
#include <gtest/gtest.h>

#include "review/reports/decision_state_queue.h"

namespace {

TEST(DecisionStatePacing, RowsWaitOnceInOrder) {
    OrderedRowTexts queue;
    queue.Reinsert(-1, false, "x");
    queue.Reinsert(3, false, "");
    queue.Reinsert(5, false, "d-1");
    queue.Reinsert(3, false, "d-2");  // keeps its place, takes the text
    queue.Reinsert(7, true, "d-3");   // to the front
    queue.Reinsert(5, true, "");      // moves to the front, keeps its text
    std::vector<std::pair<int32_t, std::string>> taken;
    int32_t row = 0;
    std::string text;
    while (queue.Take(row, text)) taken.emplace_back(row, text);
    EXPECT_EQ(taken, (std::vector<std::pair<int32_t, std::string>>{{5, "d-1"}, {7, "d-3"}, {3, "d-2"}}));
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
