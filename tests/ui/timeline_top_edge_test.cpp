#include <gtest/gtest.h>

#include "ui/timeline/timeline_top_edge.h"

namespace {

TEST(TimelineTopEdge, TheHeightStaysBetweenItsBounds) {
    // Undragged, the standard height; the bounds hold it between the floor
    // and three quarters of the window.
    EXPECT_FLOAT_EQ(TimelineHeightWithDrag(200.0f, 720.0f, 120.0f), 200.0f);
    EXPECT_FLOAT_EQ(TimelineHeightWithDrag(200.0f, 0.0f, 120.0f), 200.0f);
    EXPECT_FLOAT_EQ(TimelineHeightWithDrag(200.0f, 240.0f, 120.0f), 180.0f);  // a short window: 0.75 x 240
    EXPECT_FLOAT_EQ(TimelineHeightWithDrag(200.0f, 720.0f, 120.0f), 200.0f);  // the room back, the kept height returns
    EXPECT_FLOAT_EQ(TimelineHeightWithDrag(400.0f, 100.0f, 240.0f), 240.0f);  // the floor wins over a tiny window
}

}  // namespace
