/*
 * Checks the arithmetic behind dragging the ends of a playback range on a strip: where a tab lies,
 * which point a press takes, which frame a position means, and how a move or a typed number
 * changes the range. The calls take plain numbers, so no window is needed, and the cases sit on
 * boundaries where one pixel or one frame changes the answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "playback/timeline/in_out_handles.h"

namespace {

TEST(InOutHandles, TabsSitOutsideTheRangeAndAreHotNearTheirPoint) {
    const HandleRect in = InOutHandleRect(true, 100.0f, 10.0f, 40.0f, 108.0f, 20.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(in.x0, 86.0f);
    EXPECT_FLOAT_EQ(in.x1, 100.0f);
    EXPECT_FLOAT_EQ(in.y1, 34.0f);
    // The pointer at 108 lies outside the tab (86 to 100) but is 8 from the point, so hot goes by
    // nearness to the point and not by the rectangle.
    EXPECT_TRUE(in.hot);
    const HandleRect out = InOutHandleRect(false, 200.0f, 10.0f, 16.0f, 221.0f, 12.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(out.x0, 200.0f);
    EXPECT_FLOAT_EQ(out.x1, 214.0f);
    EXPECT_FLOAT_EQ(out.y1, 16.0f) << "a low strip cuts the tab at its bottom";
    EXPECT_FALSE(out.hot) << "21 pixels away with scale 2";
    EXPECT_FALSE(InOutHandleRect(true, 100.0f, 10.0f, 40.0f, 100.0f, 20.0f, 1.0f, true).hot) << "inert";
    EXPECT_FALSE(InOutHandleRect(true, 100.0f, 10.0f, 40.0f, 100.0f, 41.0f, 1.0f, false).hot) << "below the strip";
}

TEST(InOutHandles, DragPicksTheCellEdgeUnderThePointer) {
    EXPECT_EQ(PointFromStripX(true, 50.0f, 100.0f, 10), 5);
    // x 50 is the border between cells 4 and 5, so the same position gives a different frame for
    // each point.
    EXPECT_EQ(PointFromStripX(false, 50.0f, 100.0f, 10), 4) << "the out point ends at the right edge of its cell";
    EXPECT_EQ(PointFromStripX(false, 0.0f, 100.0f, 10), 0);
    EXPECT_EQ(PointFromStripX(true, 100.0f, 100.0f, 10), 9);
    EXPECT_EQ(PointFromStripX(true, -30.0f, 100.0f, 10), 0);
    EXPECT_EQ(PointFromStripX(true, 50.0f, 0.0f, 10), 0);
    EXPECT_EQ(PointFromStripX(true, 50.0f, 100.0f, 0), 0);
}

TEST(InOutHandles, PressTakesAShownTabElseWithAltTheNearerPoint) {
    HandleRect in{10, 0, 20, 12, true, true};
    HandleRect out{80, 0, 90, 12, true, true};
    EXPECT_EQ(PickInOutHandle(15, 5, in, out, 20, 80, false, false), kInPoint);
    EXPECT_EQ(PickInOutHandle(85, 5, in, out, 20, 80, false, false), kOutPoint);
    EXPECT_EQ(PickInOutHandle(50, 5, in, out, 20, 80, false, false), kNoPoint);
    EXPECT_EQ(PickInOutHandle(50, 5, in, out, 20, 80, true, false), kInPoint) << "a tie takes the in point";
    // 51 is 31 from the in point at 20 but 29 from the out point at 80.
    EXPECT_EQ(PickInOutHandle(51, 5, in, out, 20, 80, true, false), kOutPoint);
    EXPECT_EQ(PickInOutHandle(15, 5, in, out, 20, 80, true, true), kNoPoint) << "locked";
    in.shown = false;
    EXPECT_EQ(PickInOutHandle(15, 5, in, out, 20, 80, false, false), kNoPoint) << "a hidden tab is not taken";
}

TEST(InOutHandles, MovingOnePointPushesTheOther) {
    PlaybackRange range{10, 20};
    // A drag past the other point takes it along, whereas ClampInOutPoints swaps a reversed range.
    MoveInOutPoint(range, kInPoint, 25);
    EXPECT_EQ(range, (PlaybackRange{25, 25}));
    MoveInOutPoint(range, kOutPoint, 3);
    EXPECT_EQ(range, (PlaybackRange{3, 3}));
}

TEST(InOutHandles, TypedFrameEntries) {
    struct Case {
        const char* text;
        bool parsed;
        int32_t index;
    };
    // The point stands at index 3 of a 100-frame clip numbered from 1001.
    const Case cases[] = {
        {" \t1010 ", true, 9},
        {"+5", true, 8},
        {"-5", true, 0},
        {"5000", true, 99},
        {"1001", true, 0},
        {"+", false, 0},
        {"12a", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"1e3", false, 0},
        {"1000000001", false, 0},
        {"+1000000000", true, 99},
        {"99999999999999999999", false, 0},
    };
    // Signed text counts from index 3, so +5 gives 8 and -5 gives -2, held at 0; unsigned text is
    // a frame number, so 1010 - 1001 gives 9.
    for (const Case& c : cases) {
        int32_t index = -7;
        EXPECT_EQ(ParseTypedPoint(c.text, 3, 1001, 100, index), c.parsed) << c.text;
        if (c.parsed) EXPECT_EQ(index, c.index) << c.text;
        else
            EXPECT_EQ(index, -7) << c.text << ": a refused entry leaves the index alone";
    }
    int32_t index = 0;
    EXPECT_FALSE(ParseTypedPoint("5", 0, 0, 0, index)) << "no frames";
}

}  // namespace
