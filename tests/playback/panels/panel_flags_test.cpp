/*
 * Checks which panels are open for each kind of change, given the saved flags, the flags hidden by
 * the layout and the auto-hide setting.
 */
#include "playback/panels/panel_flags.h"

#include <gtest/gtest.h>

namespace {

TEST(PanelOpenFlagsForTest, EachKindGivesItsPanels) {
    const PanelFlags saved{false, true, false, true};
    const PanelFlags hidden = HiddenByLayout(PanelBit(kPanelMedia) | PanelBit(kPanelPaintTools));
    ASSERT_EQ(hidden, (PanelFlags{false, true, false, true}));
    // The inverse of `hidden`, and so also of `saved`, which lets each result show its source.
    const PanelFlags not_hidden{true, false, true, false};
    struct Case {
        int32_t kind;
        bool auto_hide_panels;
        PanelFlags expected;
    };
    // The last two kinds match none of the named ones and give the saved flags whatever auto-hide
    // says.
    const Case cases[] = {
        {kPanelsEnterFullScreen, false, {true, true, true, true}},
        {kPanelsEnterFullScreen, true, {true, true, true, true}},
        {kPanelsLeaveFullScreen, false, not_hidden},
        {kPanelsLeaveFullScreen, true, saved},
        {kPanelsNeitherFullScreenNorAutoHide, false, not_hidden},
        {kPanelsNeitherFullScreenNorAutoHide, true, not_hidden},
        {7, false, saved},
        {-1, true, saved},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelOpenFlagsFor(c.kind, saved, hidden, c.auto_hide_panels), c.expected)
            << "kind " << c.kind << " auto-hide " << c.auto_hide_panels;
}

}  // namespace
