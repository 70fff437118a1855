#include "ui/contact_sheet/contact_sheet_storyboard_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/decision_status.h"
#include "settings/interface_state_appearance.h"
#include "ui/theme_palette.h"

namespace {

std::vector<int32_t> SliceFramesOf(int32_t slices, int32_t frames) {
    std::vector<int32_t> out;
    const int32_t n = StoryboardSliceCount(slices);
    for (int32_t m = 0; m < n; ++m) out.push_back(StoryboardSliceFrame(m, n, frames));
    return out;
}

TEST(StoryboardSlices, SpreadFromTheFirstFrameToTheLast) {
    struct Case {
        int32_t slices, frames;
        std::vector<int32_t> expected;
    };
    for (const Case& c : {Case{3, 100, {0, 49, 99}}, Case{5, 100, {0, 24, 49, 74, 99}}, Case{3, 1, {0, 0, 0}},
                          Case{0, 10, {0, 9}}, Case{1, 0, {0, 0}}, Case{3, 2, {0, 0, 1}}})
        EXPECT_EQ(SliceFramesOf(c.slices, c.frames), c.expected) << c.slices << " slices of " << c.frames;
}

TEST(StoryboardSlices, LabelsTellTimeAndPlace) {
    // The shown number, then the time into the clip.
    EXPECT_EQ(StoryboardSliceTimeLabel(1101, 100, 24.0), "F: 1101 (04:04)");
    EXPECT_EQ(StoryboardSliceTimeLabel(1101, 100, 23.976), "F: 1101 (04:04)");
    EXPECT_EQ(StoryboardSliceTimeLabel(7, 7, 0.0), "F: 7 (07:00)");  // a rate of at least 1
    EXPECT_EQ(StoryboardSlicePlaceLabel(0, 2, 1001), "In (Head)  F:1001");
    EXPECT_EQ(StoryboardSlicePlaceLabel(1, 2, 1009), "Out (Tail)  F:1009");
    EXPECT_EQ(StoryboardSlicePlaceLabel(1, 3, 49), "Mid  F:49");
    EXPECT_EQ(DecisionBracketLabel(1), "[ Approved ]");
    EXPECT_EQ(DecisionBracketLabel(2), "[ Not Approved ]");
    EXPECT_EQ(DecisionBracketLabel(7), "[ Pending ]");
}

}  // namespace

namespace {

StoryboardRgba Slot(int32_t theme, int slot) {
    const ThemeColour& c = ThemePaletteFor(theme).style[slot];
    return {c.r, c.g, c.b, c.a};
}

// The title panels of every theme, current (270) or not (269), over the
// canvas (259): the text takes the background-toned (275) or the label
// (278) text colour, whichever reads there. Either one alone is lost on one
// of the two panels.
TEST(StoryboardPanelInk, TitlesReadOnEveryPanelOfEveryTheme) {
    struct Case {
        int32_t theme;
        int panel, ink;
    };
    for (const Case& c : {Case{kThemeDark, 269, 278}, Case{kThemeDark, 270, 275}, Case{kThemeLight, 269, 278},
                          Case{kThemeLight, 270, 275}, Case{kThemeNeon, 269, 278}, Case{kThemeNeon, 270, 275}}) {
        const StoryboardRgba toned = Slot(c.theme, 275), label = Slot(c.theme, 278);
        const StoryboardRgba& ink = StoryboardPanelInk(Slot(c.theme, c.panel), Slot(c.theme, 259), toned, label);
        EXPECT_EQ(ink, Slot(c.theme, c.ink)) << c.theme << " " << c.panel;
    }
}

}  // namespace
