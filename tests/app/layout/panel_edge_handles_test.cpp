/*
 * Checks that EdgeHandlePlaces returns one handle per hidden panel, in a fixed order, each 14 px
 * inside the middle of its edge and measured from the work area's own origin.
 */
#include "app/layout/panel_edge_handles.h"

#include <gtest/gtest.h>

namespace {

// A work area below a 28 px menu bar, 1280 x 692.
TEST(PanelEdgeHandles, EachHiddenPanelGetsItsHandleInsideItsEdge) {
    const std::vector<EdgeHandlePlace> all = EdgeHandlePlaces(0.0f, 28.0f, 1280.0f, 692.0f, true, true, true);
    // The loop below indexes expected by all.size(), so a longer list must stop the test here.
    ASSERT_EQ(all.size(), 3u);
    struct Expected {
        PanelKind panel;
        const char* glyph;
        float x, y;
    };
    // The top handle sits at y 28 + 14 = 42, the side ones at y 28 + 692 / 2 = 374, the right one
    // at x 1280 - 14 = 1266.
    const Expected expected[] = {{PanelKind::ReviewSession, "v", 640.0f, 42.0f},
                                 {PanelKind::MediaSession, ">", 14.0f, 374.0f},
                                 {PanelKind::Inspector, "<", 1266.0f, 374.0f}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].panel, expected[i].panel) << i;
        EXPECT_STREQ(all[i].glyph, expected[i].glyph) << i;
        EXPECT_FLOAT_EQ(all[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(all[i].y, expected[i].y) << i;
    }
    // 100 + 800 - 14 = 886; leaving out the origin would give 786.
    const std::vector<EdgeHandlePlace> right_only = EdgeHandlePlaces(100.0f, 0.0f, 800.0f, 600.0f, false, false, true);
    ASSERT_EQ(right_only.size(), 1u);
    EXPECT_EQ(right_only[0].panel, PanelKind::Inspector);
    EXPECT_FLOAT_EQ(right_only[0].x, 886.0f) << "the work area's own left edge counts";
    EXPECT_TRUE(EdgeHandlePlaces(0.0f, 0.0f, 800.0f, 600.0f, false, false, false).empty());
}

}  // namespace
