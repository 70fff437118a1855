// The host's pacing of decision states: bursts of four, and the queue of
// rows that wait, each once, in their order.
#include <gtest/gtest.h>

#include "review/reports/decision_state_queue.h"

namespace {

TEST(DecisionStatePacing, FourPerBurst) {
    StateSendBudget budget;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(budget.TryTake(10.0));
    EXPECT_FALSE(budget.TryTake(10.05)) << "a fifth within 0.099 s waits";
    EXPECT_DOUBLE_EQ(budget.NextBurstAt(), 10.1);
    EXPECT_TRUE(budget.TryTake(10.099));
    EXPECT_TRUE(budget.TryTake(9.0)) << "a clock that went back starts a burst";
}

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
