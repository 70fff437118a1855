/*
 * Runs two small rules of the window frame through tables of cases: a full-screen rectangle that
 * gains one pixel on a free side, and a toggle that may also change its partner. Both are plain
 * calls on values, so the tests open no window.
 */
#include "app/frame/full_screen_grow.h"
#include "ui/timeline/track_header.h"

#include <gtest/gtest.h>

TEST(GrowFullScreenRect, GrowsOnTheFirstFreeSide) {
    const MonitorRect left{0, 0, 1920, 1080};
    const MonitorRect right{1920, 0, 1920, 1080};
    const MonitorRect below{0, 1080, 1920, 1080};
    const MonitorRect above{0, -1080, 1920, 1080};
    const MonitorRect further_left{-1920, 0, 1920, 1080};
    struct Case { const char* what; std::vector<MonitorRect> others; MonitorRect grown; };
    // The sides are tried in the order bottom, right, top, left. With neighbours below and right,
    // y goes from 0 to -1 and the height from 1080 to 1081, so the bottom edge stays at 1080.
    const Case cases[] = {
        {"alone", {}, {0, 0, 1920, 1081}},
        {"left of two side by side", {right}, {0, 0, 1920, 1081}},
        {"monitor below", {below}, {0, 0, 1921, 1080}},
        {"below and right", {below, right}, {0, -1, 1920, 1081}},
        {"below, right and above", {below, right, above}, {-1, 0, 1921, 1080}},
        {"all four sides", {below, right, above, further_left}, left},
        {"a corner neighbour touches no strip", {{1920, 1080, 100, 100}}, {0, 0, 1920, 1081}},
    };
    for (const Case& c : cases) EXPECT_EQ(GrowFullScreenRect(left, c.others, true), c.grown) << c.what;
    EXPECT_EQ(GrowFullScreenRect(left, {}, false), left);
    // A rectangle of zero width comes back unchanged even with growing asked for.
    EXPECT_EQ(GrowFullScreenRect(MonitorRect{0, 0, 0, 1080}, {}, true), (MonitorRect{0, 0, 0, 1080}));
}

TEST(ToggleWithModifier, PlainTurnOnSolosModifiedAddsTurningOffKeepsTheOther) {
    struct Case { bool flag, other, modifier, flag_after, other_after; };
    const Case cases[] = {{false, true, false, true, false}, {false, true, true, true, true},
                          {true, true, false, false, true},  {true, false, true, false, false}};
    for (const Case& c : cases) {
        bool flag = c.flag, other = c.other;
        ToggleWithModifier(flag, other, c.modifier);
        EXPECT_EQ(flag, c.flag_after);
        EXPECT_EQ(other, c.other_after);
    }
}
