#include "viewer/viewer_channel_view.h"

#include <gtest/gtest.h>

#include "viewer/viewer_draw_state.h"

namespace {

TEST(ChannelView, TextsMapExactlyAndTracksKeepTheirOwnView) {
    const std::pair<const char*, int> texts[] = {{"RGBA", 0}, {"R", 1},    {"Green", 2}, {"B", 3},
                                                 {"A", 4},    {"Luma", 5}, {"L", 5},     {"red", -1}, {"", -1}};
    for (const auto& [text, channel] : texts) EXPECT_EQ(ChannelViewOfText(text), channel) << text;

    ViewerDrawState& draw = MainViewerDrawState();
    SetTrackChannelView(3, -1);
    EXPECT_EQ(draw.grade_a.mask, 3);
    EXPECT_EQ(draw.grade_b.mask, 3);
    SetTrackChannelView(1, 1);
    EXPECT_EQ(draw.grade_a.mask, 3);
    EXPECT_EQ(draw.grade_b.mask, 1);
    SetTrackChannelView(4, 7);  // any other track is A
    EXPECT_EQ(draw.grade_a.mask, 4);
    EXPECT_EQ(draw.grade_b.mask, 1);
    EXPECT_EQ(ChannelChoices().channel_a, 4);
    EXPECT_EQ(ChannelChoices().channel_b, 1);
    SetTrackChannelView(0, -1);
    draw = ViewerDrawState{};
}

// The menus change A unless the compare shows B or edits it.
TEST(ChannelView, TheMenuChangesTrackBOnlyWhenTheCompareShowsOrEditsIt) {
    struct Case {
        bool ab_on;
        int32_t view, edit_target, track;
    };
    const Case cases[] = {{false, 2, 1, 0}, {true, 0, 1, 0}, {true, 1, 0, 0}, {true, 1, 1, 1}, {true, 2, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ChannelMenuTrack(c.ab_on, c.view, c.edit_target), c.track)
            << c.ab_on << " view " << c.view << " edit " << c.edit_target;
}

}  // namespace
