/*
 * Checks the measures of the bottom timeline against worked numbers, both for its one-line form
 * and for the full one with its track buttons and strike colour. The geometry calls take plain
 * sizes and a scale and return rectangles or heights, so no ImGui frame is run. The fold test
 * differs: SetOneLineChosen stores a choice per level that OneLineTimelineActive and
 * OneLineTimelineFolded read back, so the choices must be set before the checks.
 */
#include "ui/timeline/transport_geometry.h"
#include "ui/timeline/timeline_one_line.h"

#include <gtest/gtest.h>

#include <imgui.h>

namespace {

TEST(OneLineGeometry, ALabelBandOverTheBarThatScalesAndSwitchesWithRoom) {
    const OneLineTimelineRects one = OneLineRowRects(100.0f, 1.0f);
    EXPECT_EQ(one.label_bottom, 114.0f);
    EXPECT_EQ(one.bar_top, 114.0f);
    EXPECT_EQ(one.bar_bottom, 148.0f);
    // At scale 1 the label band is 14 high and the bar 34, 48 together; 1.5 turns them into 21 and
    // 51.
    const OneLineTimelineRects wide = OneLineRowRects(0.0f, 1.5f);
    EXPECT_EQ(wide.bar_bottom, 21.0f + 51.0f);
    EXPECT_EQ(OneLineRowRects(0.0f, -2.0f).bar_bottom, 48.0f) << "a scale not above 0 counts as 1";

    struct Case {
        float available;
        bool one_line_now;
        bool one_line;
        float height;
    };
    // The two switches lie far apart so that the panel does not flicker while it is resized. A
    // full panel folds once it is more than half a unit below its minimum of 200. A one-line panel
    // opens only above 48 + 10 = 58, and then gets the full 200, not the 58.5 on offer.
    const Case cases[] = {
        {199.6f, false, false, 199.6f},  // a full panel at its minimum stays
        {199.4f, false, true, 48.0f},
        {58.0f, true, true, 48.0f},  // one-line up to its height plus the margin
        {58.5f, true, false, 200.0f},
    };
    for (const Case& c : cases) {
        const OneLineChoice choice = OneLineResizeDecision(c.available, c.one_line_now, 48.0f, 200.0f, 10.0f);
        EXPECT_EQ(choice.one_line, c.one_line) << c.available;
        EXPECT_FLOAT_EQ(choice.height, c.height) << c.available;
    }
}

TEST(TransportGeometry, StackBandAndClassicHeightsFollowTheirSums) {
    EXPECT_EQ(FullTimelineDefaultHeight(false, 20.0f, 8.0f, 42.0f, 1.0f), 267.0f);
    EXPECT_EQ(FullTimelineDefaultHeight(true, 20.0f, 8.0f, 42.0f, 1.0f), 182.0f);
    EXPECT_EQ(ThumbsMinHeight(false, 30.0f, 20.0f, 1.0f), 59.0f);
    EXPECT_EQ(ThumbsMinHeight(true, 30.0f, 20.0f, 1.0f), 162.0f);
    EXPECT_EQ(FullTimelineMinHeight(42.0f, 8.0f, 1.0f), 126.0f);
    // Both minimum heights equal the two parts plus 76 times the scale: 42 + 8 + 76 = 126, and 0 +
    // 0 + 95 = 95.
    EXPECT_EQ(FullTimelineMinHeight(-5.0f, -1.0f, 1.25f), 95.0f) << "negative parts count as 0";
}

TEST(TransportGeometry, TrackRowControlsFitTheLanes) {
    const TrackRowControlsLayout low = TrackRowLayout(20.0f, 30.0f, true, false, 1.0f);
    EXPECT_EQ(low.video[0], (ControlBox{8.0f, 0.0f, 28.0f, 20.0f})) << "a lane lower than 28 makes boxes as tall";
    EXPECT_FALSE(low.audio_shown);
    EXPECT_EQ(low.total_height, 20.0f);
    EXPECT_EQ(low.audio[0], ControlBox{});
    // Boxes are centred in their lanes. In the 40 high picture lane a box of 28 starts at (40 -
    // 28) / 2 = 6; the sound lane begins at 40 and is 30 high, so its box starts at 40 + 1 = 41.
    const TrackRowControlsLayout both = TrackRowLayout(40.0f, 30.0f, true, true, 1.0f);
    EXPECT_EQ(both.video[1], (ControlBox{48.0f, 6.0f, 76.0f, 34.0f}));
    EXPECT_EQ(both.audio[1], (ControlBox{48.0f, 41.0f, 76.0f, 69.0f}));
    EXPECT_EQ(both.total_height, 70.0f);
    // The picture lane limits the side to 20, and the sound box keeps that side though its own
    // lane could hold 28: 20 + (30 - 20) / 2 = 25.
    const TrackRowControlsLayout low_with_sound = TrackRowLayout(20.0f, 30.0f, true, true, 1.0f);
    EXPECT_EQ(low_with_sound.audio[0], (ControlBox{8.0f, 25.0f, 28.0f, 45.0f})) << "sound buttons match the picture's";
}

TEST(TransportGeometry, TheStrikeIsGreyInEveryTheme) {
    EXPECT_EQ(TrackStrikeColorOf(1), IM_COL32(0x8b, 0x93, 0x9c, 220));
    EXPECT_EQ(TrackStrikeColorOf(3), TrackStrikeColorOf(1));
    EXPECT_EQ(TrackStrikeColorOf(2), IM_COL32(0x3a, 0x40, 0x47, 220));
    EXPECT_EQ(TrackStrikeColorOf(4), IM_COL32(0x87, 0x90, 0xa3, 220));
    EXPECT_EQ(TrackStrikeColorOf(0), IM_COL32(0x96, 0x96, 0x96, 220));
}

// The full-screen bottom timeline folds only in full screen with a themed look
// and the level's choice; in a window the choice alone folds the docked one.
TEST(OneLineGeometry, FoldsInFullScreenOnlyWithAThemedLookAndTheLevelsChoice) {
    // Both levels are set explicitly, so the result does not hang on what ran before.
    SetOneLineChosen(1, true);
    SetOneLineChosen(0, false);
    struct Case {
        int32_t level;
        bool themed, full_screen, active, folded;
    };
    const Case cases[] = {
        {1, true, true, true, true},   {1, true, false, false, true},  {1, false, true, false, false},
        {0, true, true, false, false}, {0, true, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OneLineTimelineActive(c.level, c.themed, c.full_screen), c.active)
            << c.level << c.themed << c.full_screen;
        EXPECT_EQ(OneLineTimelineFolded(c.level, c.themed), c.folded) << c.level << c.themed;
    }
    // The choice outlives the test, so level 1 is switched off again.
    SetOneLineChosen(1, false);
}

}  // namespace
