#include "ui/media_panel/decision_filter_chips.h"

#include <gtest/gtest.h>

namespace {

TEST(DecisionFilterChips, ShowOnceTwoDecisionsHaveRowsOrAFilterIsChosen) {
    struct Case {
        DecisionCountsRecord counts;  // pending, approved, not approved
        int32_t filter;
        bool shown;
    };
    for (const Case& c : {Case{{5, 0, 0}, 0, false}, Case{{0, 0, 0}, 0, false}, Case{{4, 1, 0}, 0, true},
                          Case{{0, 2, 3}, 0, true}, Case{{0, 3, 0}, 0, false}, Case{{5, 0, 0}, 3, true}})
        EXPECT_EQ(ShowDecisionFilterChips(c.counts, c.filter), c.shown)
            << c.counts.pending << "/" << c.counts.approved << "/" << c.counts.not_approved << " filter " << c.filter;
}

TEST(DecisionFilterChips, WordsAndLabelsFollowTheFilterOrder) {
    EXPECT_STREQ(DecisionFilterWord(2), "not_approved");
    EXPECT_STREQ(DecisionFilterWord(3), "approved");
    EXPECT_STREQ(DecisionFilterWord(7), "all");
    EXPECT_STREQ(DecisionFilterWord(-1), "all");
    EXPECT_STREQ(DecisionFilterLabel(1), "Pending");
    EXPECT_EQ(ShownCountText(1, 3), "1 of 3 shown");
}

}  // namespace
