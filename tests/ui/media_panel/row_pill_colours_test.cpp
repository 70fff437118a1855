/*
 * Checks the colours of a playlist row's status pill and RAM dot. The pill's colour is a plain
 * function of selection, kind and look, so a table covers it, whereas the dot reads the applied
 * theme and needs that set first.
 */
#include "ui/media_panel/row_pill_colours.h"

#include <gtest/gtest.h>

#include "ui/theme.h"

namespace {

// Red sits in the lowest byte and alpha in the highest, ImGui's default order: Packed(255, 77, 77)
// is 0xFF4D4DFF.
uint32_t Packed(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | uint32_t{b} << 16 | uint32_t{g} << 8 | uint32_t{r};
}

TEST(StatusPillColorTest, KindsPickTheirColourOnEachLook) {
    struct Case {
        bool selected;
        int32_t kind;
        int32_t group;
        uint32_t expected;
    } cases[] = {
        {true, 8, 1, Packed(201, 206, 212)},   // selected wins over the kind
        {false, 8, 0, Packed(77, 204, 102)},   // ready: green
        {false, 9, 1, Packed(242, 179, 122)},  // uploading: orange
        {false, 10, 2, Packed(58, 64, 71)},    // pending
        {false, 0, 3, Packed(135, 144, 163)}, {false, 2, 0, Packed(217, 217, 217)},
        {false, 7, 2, Packed(94, 100, 107)},  // any other kind: neutral
        {false, 4, 9, Packed(77, 204, 102)},  // an unknown look reads as classic
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusPillColor(c.selected, c.kind, c.group), c.expected) << c.kind << " on " << c.group;
}

TEST(StatusPillColorTest, ThemeIdsMapToLooksAndTheRamDotFollowsTheAppliedOne) {
    // A look is not a theme id: ids 1 and 3 share look 1, and id 4 is look 3.
    EXPECT_EQ(RowPillThemeGroup(1), 1);
    EXPECT_EQ(RowPillThemeGroup(3), 1);
    EXPECT_EQ(RowPillThemeGroup(2), 2);
    EXPECT_EQ(RowPillThemeGroup(4), 3);
    EXPECT_EQ(RowPillThemeGroup(0), 0);
    // Saved because the theme is process-wide and must be put back for other tests.
    const int32_t before = ActiveThemeId();
    SetActiveThemeId(4);
    EXPECT_EQ(RowRamStateColor(0), Packed(45, 226, 230));
    EXPECT_EQ(RowRamStateColor(3), Packed(255, 77, 77));
    EXPECT_EQ(RowRamStateColor(2), Packed(90, 98, 107));
    SetActiveThemeId(before);
}

}  // namespace
