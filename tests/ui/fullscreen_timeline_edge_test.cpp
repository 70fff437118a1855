// The full-screen bottom timeline's edge drag: where it folds and opens, how
// the press offset moves so the edge jumps to the new form, and the height it
// keeps (at least the floor, at most 0.9 of the viewport, unscaled).
#include <gtest/gtest.h>

#include "ui/timeline/fullscreen_timeline_edge.h"

namespace {

TEST(FullscreenTimelineEdge, DragFoldsUnderTheFloorAndOpensPastTheMargin) {
    // One line 60, floor 200, viewport 1000 at scale 2 (margin round(48) = 48).
    struct Case {
        bool one_line;
        float wanted;
        bool one_line_after;
        float offset_after;  // from 0
        float stored_after;  // from 0, unscaled
        const char* what;
    };
    const Case cases[] = {
        {false, 300.0f, false, 0.0f, 150.0f, "full, above the floor: kept as asked"},
        {false, 200.0f, false, 0.0f, 100.0f, "at the floor stays full"},
        {false, 199.4f, true, 60.0f - 199.4f, 0.0f, "under the floor less 0.5: folds, jumps to the one line"},
        {false, 950.0f, false, 0.0f, 450.0f, "capped at 0.9 of the viewport"},
        {true, 108.0f, true, 0.0f, 0.0f, "folded within the margin stays"},
        {true, 108.5f, false, 200.0f - 108.5f, 100.0f, "past the margin: opens at the floor"},
    };
    for (const Case& c : cases) {
        FullscreenEdgeDrag drag;
        FullscreenEdgeMove move;
        move.wanted = c.wanted;
        move.one_line = c.one_line;
        move.one_line_height = 60.0f;
        move.thumbs_minimum = 200.0f;
        move.viewport_height = 1000.0f;
        move.scale = 2.0f;
        EXPECT_EQ(FullscreenEdgeDragStep(drag, move), c.one_line_after) << c.what;
        EXPECT_FLOAT_EQ(drag.offset, c.offset_after) << c.what;
        EXPECT_FLOAT_EQ(drag.stored, c.stored_after) << c.what;
    }
}

}  // namespace
