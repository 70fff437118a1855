// The snapshot records' shared pieces: rectangles as JSON, and a record not
// drawn lately reported as null, never as a stale value.
#include <gtest/gtest.h>

#include "playback/toolbar/timeline_toolbar_model.h"
#include "ui/shell/snapshot_records.h"
#include "ui/timeline/timeline_layout_snapshot.h"

namespace {

using nlohmann::json;

// The drawn flag decides between array and null for a remembered rectangle. A flat array has no
// such flag, so even one of zero width is written out.
TEST(SnapshotRecords, RectanglesAreArraysOrNull) {
    const RememberedRect drawn{{1.0f, 2.0f, 3.5f, 4.0f}, true};
    const RememberedRect stale{{1.0f, 2.0f, 3.5f, 4.0f}, false};
    EXPECT_EQ(OptionalRectJsonArray(drawn), json::parse("[1.0, 2.0, 3.5, 4.0]"));
    EXPECT_TRUE(OptionalRectJsonArray(stale).is_null());

    const std::array<float, 4> flat{5.0f, 1.0f, 5.0f, 9.0f};  // reported as it is, not as null
    EXPECT_EQ(RectJson(flat), json::parse("[5.0, 1.0, 5.0, 9.0]"));

    // A stamp one frame old still counts, two frames old does not. A fresh stamp cannot rescue a
    // rectangle whose flag is off.
    EXPECT_FALSE(RectJsonIfDrawnNow(drawn, 98, 100).is_array());
    EXPECT_TRUE(RectJsonIfDrawnNow(drawn, 99, 100).is_array());
    EXPECT_TRUE(RectJsonIfDrawnNow(stale, 100, 100).is_null());
}

TEST(SnapshotRecords, FreshnessWindows) {
    // Both limits are inclusive: 97 at frame 100 is within three, 96 is not. A stamp of -1 fails
    // at frame 0 although only one frame lies between them, so a negative stamp means not drawn.
    const struct {
        int32_t stamp, now;
        bool within_three, this_or_last;
    } cases[] = {
        {97, 100, true, false}, {96, 100, false, false}, {99, 100, true, true},
        {100, 100, true, true}, {-1, 0, false, false},   {0, 1, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DrawnWithinThreeFrames(c.stamp, c.now), c.within_three) << c.stamp << " at " << c.now;
        // The two functions take stamp and frame in opposite order, and both are plain integers,
        // so the compiler would not notice a swap.
        EXPECT_EQ(DrawnThisOrLastFrame(c.now, c.stamp), c.this_or_last) << c.stamp << " at " << c.now;
    }
}

TEST(SnapshotRecords, TheToolbarRecordKeepsItsFourGroupsAndThreeStatusIcons) {
    TimelineToolbarOut out;
    for (ToolbarRect& group : out.groups) group = ToolbarRect{0, 0, 10, 10, true};
    // The empty middle name must come out as null and keep its place, so that the third icon stays
    // third.
    out.decision_icons = {"clock", "", "cross"};
    out.one_line_paint = true;
    const json record = ToolbarOutputJson(out);
    ASSERT_EQ(record["groups"].size(), 4u) << record["groups"].dump();
    EXPECT_TRUE(record["groups"]["compare_display"].is_array());
    EXPECT_FALSE(record.contains("compare_display")) << "the compare group stands among the groups";
    EXPECT_EQ(record["status_icons"], json::parse(R"(["clock", null, "cross"])"));
    EXPECT_TRUE(record["paint_bar_lit"].get<bool>());
    EXPECT_TRUE(record["faces"].is_object());
}

}  // namespace
