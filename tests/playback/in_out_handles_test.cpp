/*
 * Checks the in and out point handles of a playback strip. The tests cover where each tab is drawn
 * and when it is hot, which frame a dragged pointer selects, and which point a press takes. They
 * then check how a moved or typed point changes the range, which keeps in at or before out.
 */
#include <gtest/gtest.h>

#include <string>

#include "playback/in_out_handles.h"

namespace {

TEST(InOutHandles, TabsSitOutsideTheRangeAndAreHotNearTheirPoint) {
    // At scale 2 the tab is 14 by 24 pixels. The pointer at 108 is outside it but only 8 pixels
    // from the point, which is near enough to be hot.
    const HandleRect in = InOutHandleRect(true, 100.0f, 10.0f, 40.0f, 108.0f, 20.0f, 2.0f, false);
    EXPECT_FLOAT_EQ(in.x0, 86.0f);
    EXPECT_FLOAT_EQ(in.x1, 100.0f);
    EXPECT_FLOAT_EQ(in.y1, 34.0f);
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
    // Ten frames over 100 pixels make 10-pixel cells, so x = 50 is both the left edge of cell 5
    // and the right edge of cell 4.
    EXPECT_EQ(PointFromStripX(true, 50.0f, 100.0f, 10), 5);
    EXPECT_EQ(PointFromStripX(false, 50.0f, 100.0f, 10), 4) << "the out point ends at the right edge of its cell";
    // The right-edge rule would give -1 here; the result is held within 0..9.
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
    // 31 pixels from the in point, 29 from the out point.
    EXPECT_EQ(PickInOutHandle(51, 5, in, out, 20, 80, true, false), kOutPoint);
    EXPECT_EQ(PickInOutHandle(15, 5, in, out, 20, 80, true, true), kNoPoint) << "locked";
    in.shown = false;
    EXPECT_EQ(PickInOutHandle(15, 5, in, out, 20, 80, false, false), kNoPoint) << "a hidden tab is not taken";
}

TEST(InOutHandles, MovingOnePointPushesTheOther) {
    PlaybackRange range{10, 20};
    MoveInOutPoint(range, kInPoint, 25);
    EXPECT_EQ(range, (PlaybackRange{25, 25}));
    MoveInOutPoint(range, kOutPoint, 3);
    EXPECT_EQ(range, (PlaybackRange{3, 3}));
}

TEST(InOutHandles, TypedPoints) {
    struct Case {
        // A leading sign makes the number an offset from the point being edited: "+12" moves the
        // out point from 20 to 32. Without a sign it is a frame number, so "1005" is 1005 - 1001 =
        // 4.
        const char* text;
        int32_t point;
        bool applied;
        // Accepted values are held within 0..47 and may push the other point; refused text leaves
        // the range as it was.
        PlaybackRange after;
    };
    // Range 10..20 of a 48-frame clip numbered from 1001.
    const Case cases[] = {
        {"1005", kInPoint, true, {4, 20}},
        {" \t1030 ", kInPoint, true, {29, 29}},
        {"+12", kOutPoint, true, {10, 32}},
        {"-15", kOutPoint, true, {5, 5}},
        {"-50", kInPoint, true, {0, 20}},
        {"9999", kOutPoint, true, {10, 47}},
        {"12a", kInPoint, false, {10, 20}},
        {"+", kInPoint, false, {10, 20}},
        {"", kInPoint, false, {10, 20}},
        {"1000000001", kInPoint, false, {10, 20}},
        {"99999999999999999999", kInPoint, false, {10, 20}},
        {"1e3", kInPoint, false, {10, 20}},
    };
    for (const Case& c : cases) {
        // Each case starts from a new range, so no result carries over.
        PlaybackRange range{10, 20};
        EXPECT_EQ(CommitTypedPoint(range, c.point, c.text, 1001, 48), c.applied) << c.text;
        EXPECT_EQ(range, c.after) << c.text;
    }
    PlaybackRange range{10, 20};
    EXPECT_FALSE(CommitTypedPoint(range, kInPoint, "5", 0, 0)) << "no frames";
}

}  // namespace
