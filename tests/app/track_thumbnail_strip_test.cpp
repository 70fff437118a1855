// The slots of a track row's thumbnail strip: their width follows the row's
// height and the picture's shape, they stay inside the in..out range, and
// their frames run over the clip.
#include <gtest/gtest.h>

#include "app/loop/track_thumbnail_strip.h"

TEST(TrackThumbnailStrip, SlotsFollowTheRowHeightAndCoverTheStrip) {
    // A 16:9 picture in a 36-pixel row: 64-pixel slots, the last cut at the strip's end.
    const auto slots = ThumbnailStripSlots(100.0f, 300.0f, 36.0f, 16.0f / 9.0f, 100.0f, 400.0f, 240);
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_FLOAT_EQ(slots[0].x0, 100.0f);
    EXPECT_FLOAT_EQ(slots[0].x1, 164.0f);
    EXPECT_FLOAT_EQ(slots[4].x1, 400.0f);
    EXPECT_EQ(slots[0].frame, 25) << "a slot shows the frame under its centre";
    for (size_t i = 1; i < slots.size(); ++i) EXPECT_GT(slots[i].frame, slots[i - 1].frame);
    EXPECT_LE(slots.back().frame, 239);
}

TEST(TrackThumbnailStrip, SlotsStayInsideTheRange) {
    // In and out cut the strip at 250 and 300: only the slots meeting that range are made.
    const auto slots = ThumbnailStripSlots(100.0f, 300.0f, 36.0f, 16.0f / 9.0f, 250.0f, 300.0f, 240);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_FLOAT_EQ(slots[0].x0, 228.0f);
    EXPECT_FLOAT_EQ(slots[1].x1, 356.0f);
    EXPECT_GE(slots[0].frame, 119) << "the centre is kept inside the range";
}

TEST(TrackThumbnailStrip, NothingForAnEmptyClipOrRange) {
    struct Case {
        float width, height, in_x, out_x;
        int64_t count;
    };
    for (const Case& c : {Case{300, 36, 100, 400, 0}, Case{0, 36, 100, 400, 24}, Case{300, 0, 100, 400, 24},
                          Case{300, 36, 300, 200, 24}, Case{300, 36, 500, 600, 24}}) {
        EXPECT_TRUE(ThumbnailStripSlots(100.0f, c.width, c.height, 1.0f, c.in_x, c.out_x, c.count).empty());
    }
    // A very thin picture still gets slots of a few pixels, not a thousand of none.
    EXPECT_EQ(ThumbnailStripSlots(0.0f, 80.0f, 10.0f, 0.0f, 0.0f, 80.0f, 24).size(), 10u);
}
