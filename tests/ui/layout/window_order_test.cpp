#include "ui/layout/window_order.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t O = kOrderOther, V = kOrderViewerGroup, G = kOrderGiven;

TEST(WindowOrder, TheToolsGoJustBehindTheFirstWindowAboveTheViewer) {
    struct Case {
        std::vector<int32_t> kinds;
        int32_t behind;
    };
    const Case cases[] = {
        {{O, V, O, O, G}, 2},  // above everything: brought down to just above the viewer
        {{G, O, V, O}, 3},     // behind the viewer: brought up above it
        {{O, V, G, O}, 3},     // already in place
        {{O, V, G}, -1},       // nothing above the viewer: it stays on top
        {{O, G, O}, 0},        // no viewer group: to the very back
        {{V, O, V, G, O}, 4},  // after the group's last window
    };
    for (const Case& c : cases) EXPECT_EQ(WindowToKeepBehind(c.kinds), c.behind);
}

}  // namespace
