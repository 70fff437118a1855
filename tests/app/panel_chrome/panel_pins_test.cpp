/*
 * Checks that a pin holds its panel only while that panel has not been closed by choice.
 */
#include "app/panel_chrome/panel_pins.h"

#include <gtest/gtest.h>

#include "settings/preference_store.h"

namespace panel_pins_test {

TEST(PanelPins, APanelClosedFromTheWindowMenuIsNotHeldInByItsPin) {
    PreferenceValues& preferences = Preferences();
    // The preferences outlive this test, so the old pins are saved here and put back at the end.
    // EXPECT, unlike ASSERT, carries on after a failure and so still reaches the restore.
    const std::array<bool, 3> kept = PanelPins();
    preferences.timeline_pinned = true;
    preferences.left_panel_pinned = true;
    preferences.right_panel_pinned = true;
    FullScreenPanels panels;
    EXPECT_EQ(PinsHoldingPanels(panels), (std::array<bool, 3>{true, true, true}));
    panels.choices.media_closed = true;
    panels.choices.inspector_closed = true;
    EXPECT_EQ(PinsHoldingPanels(panels), (std::array<bool, 3>{true, false, false}));
    preferences.timeline_pinned = kept[0];
    preferences.left_panel_pinned = kept[1];
    preferences.right_panel_pinned = kept[2];
}

}  // namespace panel_pins_test
