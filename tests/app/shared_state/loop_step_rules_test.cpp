// The main loop's small decisions.
#include "app/shared_state/loop_step_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(LoopStepRules, TrackBIsRestoredOnlyWhenItsFileIsThere) {
    // An empty path gives 0 even though the file flag is true, so the path decides first and the
    // flag only tells 1 from 2.
    EXPECT_EQ(TrackBRestoreStep("", true), 0) << "nothing was kept";
    EXPECT_EQ(TrackBRestoreStep("/shots/b.mov", true), 1);
    EXPECT_EQ(TrackBRestoreStep("/shots/b.mov", false), 2);
}

TEST(LoopStepRules, BarSpacingAndTextTests) {
    EXPECT_FLOAT_EQ(BarSpacing(1.25f, true), 10.0f);
    EXPECT_FLOAT_EQ(BarSpacing(1.25f, false), 30.0f);
    // The results fit bases of 8 and 24 times the first argument; 8 * 1.3 is 10.4, which must come
    // out as 10.
    EXPECT_FLOAT_EQ(BarSpacing(1.3f, true), 10.0f) << "whole pixels";
    const char empty[4] = {'\0', 'x', 'y', '\0'};
    EXPECT_TRUE(IsEmptyText(empty)) << "only the first byte counts";
    EXPECT_FALSE(IsEmptyText("a"));
    EXPECT_TRUE(AnyOf3(false, false, true));
    EXPECT_FALSE(AnyOf3(false, false, false));
}

}  // namespace
