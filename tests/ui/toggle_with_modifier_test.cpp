/*
 * Each case is copied into local flags that ToggleWithModifier changes in place: a plain turn-on
 * clears the other flag, a modified one keeps it, and turning off leaves the other as it was.
 */
#include "ui/timeline/track_header.h"

#include <gtest/gtest.h>

TEST(ToggleWithModifier, PlainTurnOnSolosModifiedAddsTurningOffKeepsTheOther) {
    struct Case {
        bool flag, other, modifier, flag_after, other_after;
    };
    const Case cases[] = {{false, true, false, true, false},
                          {false, true, true, true, true},
                          {true, true, false, false, true},
                          {true, false, true, false, false}};
    for (const Case& c : cases) {
        bool flag = c.flag, other = c.other;
        ToggleWithModifier(flag, other, c.modifier);
        EXPECT_EQ(flag, c.flag_after);
        EXPECT_EQ(other, c.other_after);
    }
}
