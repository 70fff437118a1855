// Where each card sits: in the viewer its fitted slot, in the window host the
// row's kept position, which the frame's update snaps into the new grid's
// cell; a row the window host keeps no position for has no card.
#include "app/contact_sheet/contact_sheet_card_places.h"

#include <gtest/gtest.h>

#include "settings/preference_store.h"

namespace {

ContactSheetGridGeometry Grid(float top) {
    ContactSheetGridGeometry grid;
    grid.columns = 3;
    grid.card_w = 220.0f;
    grid.top = top;
    return grid;  // column step 244, row step 207.75
}

TEST(ContactSheetCardOrigin, ViewerSlotsWindowPositionsAndNoneWithoutOne) {
    PreferenceValues& preferences = Preferences();
    const ContactSheetCardPositions kept = preferences.contact_sheet_positions;
    const bool reflow = preferences.contact_sheet_reflow_grid;
    preferences.contact_sheet_reflow_grid = false;
    preferences.contact_sheet_positions.clear();
    const ContactSheetGridGeometry grid = Grid(69.0f);
    const ContactSheetCardRow placed{"/shots/a.mov"}, unplaced{"/shots/b.mov"};

    // The viewer: slot k of the fitted columns, whatever is stored.
    const std::optional<ImVec2> fitted = ContactSheetCardOrigin(grid, true, 4, unplaced);
    ASSERT_TRUE(fitted.has_value());
    EXPECT_FLOAT_EQ(fitted->x, 244.0f + 12.0f);
    EXPECT_FLOAT_EQ(fitted->y, 207.75f + 69.0f);

    EXPECT_FALSE(ContactSheetCardOrigin(grid, false, 0, unplaced).has_value());
    preferences.contact_sheet_positions[placed.path] = {500.0f, 300.0f};
    const std::optional<ImVec2> free = ContactSheetCardOrigin(grid, false, 0, placed);
    ASSERT_TRUE(free.has_value());
    EXPECT_FLOAT_EQ(free->x, 500.0f);

    // The frame's update snaps the kept point into its cell and gives the
    // row without one its slot.
    UpdateWindowCardPoints(grid, {placed, unplaced});
    const std::optional<ImVec2> snapped = ContactSheetCardOrigin(grid, false, 0, placed);
    const std::optional<ImVec2> slot = ContactSheetCardOrigin(grid, false, 1, unplaced);
    ASSERT_TRUE(snapped && slot);
    EXPECT_FLOAT_EQ(snapped->x, 2 * 244.0f + 12.0f);
    EXPECT_FLOAT_EQ(snapped->y, 207.75f + 69.0f);
    EXPECT_FLOAT_EQ(slot->x, 244.0f + 12.0f);
    EXPECT_FLOAT_EQ(slot->y, 69.0f);

    preferences.contact_sheet_positions = kept;
    preferences.contact_sheet_reflow_grid = reflow;
}

}  // namespace
