/*
 * Checks which panels are open after entering or leaving full screen or leaving auto-hide, chosen
 * from all, the saved flags or the layout's hidden bits.
 */
#include "playback/panel_flags.h"

#include <gtest/gtest.h>

namespace {

TEST(PanelFlagsForFullScreenTest, EachModeGivesItsPanels) {
    // The opposite of by_layout in every field, so a result shows which source it came from. Only
    // leaving full screen with presentation set uses the saved flags.
    const PanelFlags saved{false, true, false, true};
    const uint32_t layout = PanelBit(kPanelMedia) | PanelBit(kPanelPaintTools);  // media and paint tools hidden
    const PanelFlags by_layout{true, false, true, false};
    struct Case {
        PanelFlagsMode mode;
        bool presentation;
        PanelFlags expected;
    };
    const Case cases[] = {
        {PanelFlagsMode::kEnterFullScreen, false, {true, true, true, true}},
        {PanelFlagsMode::kEnterFullScreen, true, {true, true, true, true}},
        {PanelFlagsMode::kLeaveFullScreen, false, by_layout},
        {PanelFlagsMode::kLeaveFullScreen, true, saved},
        {PanelFlagsMode::kLeaveAutoHide, false, by_layout},
        {PanelFlagsMode::kLeaveAutoHide, true, by_layout},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelFlagsForFullScreen(c.mode, saved, layout, c.presentation), c.expected)
            << "mode " << static_cast<int>(c.mode) << " presentation " << c.presentation;
}

}  // namespace
