/*
 * Checks that clips laid over a strip are merged into spans of at least a given pixel width, each
 * span naming its first and last clip.
 */
#include "playback/edit/timeline_segments.h"

#include <gtest/gtest.h>

namespace {

// Each clip starts where the one before ended: {40, 40, 20} gives starts 0, 40 and 80.
std::vector<TimelineClipExtent> EndToEnd(const std::vector<int64_t>& lengths) {
    std::vector<TimelineClipExtent> clips;
    int64_t start = 0;
    for (int64_t length : lengths) {
        clips.push_back({start, length});
        start += length;
    }
    return clips;
}

}  // namespace

TEST(MergeTimelineSegments, ShortClipsJoinUntilASpanIsWideEnough) {
    // 100 clips over 200 pixels are 2 pixels each, so five are needed to reach 10.
    const std::vector<TimelineSpan> spans =
        MergeTimelineSegments(EndToEnd(std::vector<int64_t>(100, 1)), 200.0f, 10.0f);
    ASSERT_EQ(spans.size(), 20u);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_FLOAT_EQ(spans[i].start_x, 10.0f * i);
        EXPECT_FLOAT_EQ(spans[i].end_x, 10.0f * (i + 1));
        EXPECT_EQ(spans[i].first_clip, static_cast<int32_t>(5 * i));
        EXPECT_EQ(spans[i].last_clip, static_cast<int32_t>(5 * i + 4));
    }
}

TEST(MergeTimelineSegments, WideClipsStayAloneAndANarrowTailJoinsTheSpanBefore) {
    // 90 + 5 + 5 frames over 100 pixels: the two short ones reach only 10 together.
    std::vector<TimelineSpan> spans = MergeTimelineSegments(EndToEnd({90, 5, 5}), 100.0f, 20.0f);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].last_clip, 2);
    EXPECT_FLOAT_EQ(spans[0].end_x, 100.0f);

    // Every clip reaches the 10-pixel minimum by itself, so none are joined.
    spans = MergeTimelineSegments(EndToEnd({40, 40, 20}), 100.0f, 10.0f);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_FLOAT_EQ(spans[1].start_x, 40.0f);
    EXPECT_FLOAT_EQ(spans[1].end_x, 80.0f);
    EXPECT_FLOAT_EQ(spans[2].end_x, 100.0f);
}

// No clips, no strip width, or lengths that add up to zero each give an empty list.
TEST(MergeTimelineSegments, NothingToDraw) {
    EXPECT_TRUE(MergeTimelineSegments({}, 100.0f, 10.0f).empty());
    EXPECT_TRUE(MergeTimelineSegments(EndToEnd({10}), 0.0f, 10.0f).empty());
    EXPECT_TRUE(MergeTimelineSegments(EndToEnd({0, 0}), 100.0f, 10.0f).empty());
}
