/*
 * Checks the geometry and the pulse of the tabs on the viewport's edges. EdgeTabShapes takes two
 * corners of the viewer and four flags, and returns one shape for each flag that is set, in the
 * order left, right, bottom, top. EdgeTabPulse depends on the time alone, so it is sampled for its
 * range.
 */
#include "app/viewport/viewport_edge_tabs.h"

#include <gtest/gtest.h>

namespace {

// Each hidden panel's tab lies on its own edge, 80 px long and 6 px deep,
// centred on that edge, with its arrow inside the tab pointing into the viewer.
TEST(ViewportEdgeTabs, EachHiddenPanelGetsATabOnItsEdgeWithAnArrowInward) {
    const std::vector<EdgeTabShape> none = EdgeTabShapes(100, 50, 900, 650, {});
    EXPECT_TRUE(none.empty());
    const std::vector<EdgeTabShape> all = EdgeTabShapes(100, 50, 900, 650, {true, true, true, true});
    ASSERT_EQ(all.size(), 4u);
    struct Want {
        EdgeTabSide side;
        float x0, y0, x1, y1;
        float tip_x, tip_y;  // the arrow's middle point, deepest into the viewer
    };
    // The viewer is 800 x 600 with its centre at (500, 350). The left tab therefore spans y = 350
    // - 40 to 350 + 40, and its tip lies 5 px in from x = 100.
    const Want wants[] = {{EdgeTabSide::kLeft, 100, 310, 106, 390, 105, 350},
                          {EdgeTabSide::kRight, 894, 310, 900, 390, 895, 350},
                          {EdgeTabSide::kBottom, 460, 644, 540, 650, 500, 645},
                          {EdgeTabSide::kTop, 460, 50, 540, 56, 500, 55}};
    for (size_t i = 0; i < all.size(); ++i) {
        const EdgeTabShape& s = all[i];
        EXPECT_EQ(s.side, wants[i].side) << i;
        EXPECT_FLOAT_EQ(s.x0, wants[i].x0) << i;
        EXPECT_FLOAT_EQ(s.y0, wants[i].y0) << i;
        EXPECT_FLOAT_EQ(s.x1, wants[i].x1) << i;
        EXPECT_FLOAT_EQ(s.y1, wants[i].y1) << i;
        // The arrow holds three points as x, y pairs, so the middle one is at indices 2 and 3.
        EXPECT_FLOAT_EQ(s.arrow[2], wants[i].tip_x) << i;
        EXPECT_FLOAT_EQ(s.arrow[3], wants[i].tip_y) << i;
        for (int p = 0; p < 3; ++p) {
            EXPECT_GE(s.arrow[p * 2], s.x0) << i;
            EXPECT_LE(s.arrow[p * 2], s.x1) << i;
            EXPECT_GE(s.arrow[p * 2 + 1], s.y0) << i;
            EXPECT_LE(s.arrow[p * 2 + 1], s.y1) << i;
        }
    }
    // Flags that are off leave no empty entry, so the right tab is at index 0.
    const std::vector<EdgeTabShape> right = EdgeTabShapes(0, 0, 800, 600, {false, true, false, false});
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].side, EdgeTabSide::kRight);
}

TEST(ViewportEdgeTabs, ThePulseStaysBetweenATenthAndSevenTenths) {
    EXPECT_FLOAT_EQ(EdgeTabPulse(0.0), 0.4f);
    float low = 1.0f, high = 0.0f;
    for (double t = 0.0; t < 3.0; t += 0.01) {
        low = std::min(low, EdgeTabPulse(t));
        high = std::max(high, EdgeTabPulse(t));
    }
    EXPECT_NEAR(low, 0.1f, 1e-3f);
    EXPECT_NEAR(high, 0.7f, 1e-3f);
}

}  // namespace
