#include "viewer/viewer_channel_view.h"

#include <gtest/gtest.h>

#include "viewer/viewer_draw_state.h"

namespace {

TEST(ChannelView, TextsMapExactlyAndTracksKeepTheirOwnView) {
    const std::pair<const char*, int> texts[] = {{"RGBA", 0}, {"R", 1}, {"Green", 2}, {"B", 3}, {"A", 4},
                                                 {"Luma", 5}, {"L", 5}, {"red", -1},  {"", -1}};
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

// A and B on different channels: a plain click joins them, Alt moves only the
// active track and leaves the other track's grade mirror on its own channel.
TEST(ChannelView, ChannelButtonsSetBothTracksOrWithAltOnlyTheActiveOne) {
    SetTrackChannelView(1, 0);
    SetTrackChannelView(3, 1);
    SetChannelForTracks(true, 2, false);
    EXPECT_EQ(ChannelChoices().channel_a, 2);
    EXPECT_EQ(ChannelChoices().channel_b, 2);
    EXPECT_EQ(MainViewerDrawState().grade_a.mask, 2);
    SetChannelForTracks(true, 4, true);
    EXPECT_EQ(ChannelChoices().channel_a, 2);
    EXPECT_EQ(ChannelChoices().channel_b, 4);
    EXPECT_EQ(MainViewerDrawState().grade_a.mask, 2);
    EXPECT_EQ(MainViewerDrawState().grade_b.mask, 4);
    SetChannelForTracks(false, 5, true);
    EXPECT_EQ(ChannelChoices().channel_a, 5);
    EXPECT_EQ(ChannelChoices().channel_b, 4);
    SetTrackChannelView(0, -1);
}
