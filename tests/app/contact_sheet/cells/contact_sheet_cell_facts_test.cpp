/*
 * Checks how a contact sheet cell turns file metadata and row settings into the values its
 * pictures are made with. Metadata text becomes cell facts; those facts then feed the row's pixel
 * aspect and, with the row's grading, the cell's input space.
 */
#include "app/contact_sheet/cells/contact_sheet_cell_facts.h"

#include <gtest/gtest.h>

#include <limits>

// A number at the start of the text is enough, so leading blanks and trailing words pass. Above
// 16, at zero or below, infinite or unreadable, the aspect becomes 0, the same as with no entry,
// yet the facts still count as known.
TEST(ContactSheetCellFacts, PixelAspectTextIsKeptOnlyWhenSensible) {
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"2", 2.0f},   {" 1.5 anamorphic", 1.5f},
        {"16", 16.0f}, {"16.5", 0.0f},
        {"0", 0.0f},   {"-1", 0.0f},
        {"abc", 0.0f}, {"inf", 0.0f},
    };
    for (const auto& c : cases) {
        const ContactSheetCellFacts facts = CellFactsFromMetadata({{"PixelAspectRatio", c.text}});
        EXPECT_FLOAT_EQ(facts.pixel_aspect, c.expected) << c.text;
        EXPECT_TRUE(facts.known);
        EXPECT_FALSE(facts.provisional);
    }
    EXPECT_FLOAT_EQ(CellFactsFromMetadata({}).pixel_aspect, 0.0f);
}

// Choice 0 takes the aspect that was read, or else goes by picture size: 1440 x 1080 and 2880 x
// 2160 have the same shape but give 1.33 and 2.0, so the size itself decides. Choices 2 and 4
// override the 1.25 that was read, and 5 takes the custom value, falling back to 1.0 when it is
// negative or not a number.
TEST(ContactSheetCellFacts, RowPixelAspectFollowsTheChoice) {
    ContactSheetCellFacts read = CellFactsFromMetadata({{"PixelAspectRatio", "1.25"}});
    const ContactSheetCellFacts none;
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 0, 1.0f, 1920, 1080), 1.25f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(none, 0, 1.0f, 1440, 1080), 1.33f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(none, 0, 1.0f, 2880, 2160), 2.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(none, 0, 1.0f, 1920, 1080), 1.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 2, 1.0f, 0, 0), 1.33f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 4, 1.0f, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 5, 1.8f, 0, 0), 1.8f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 5, -3.0f, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 5, std::numeric_limits<float>::quiet_NaN(), 0, 0), 1.0f);
}

// The grade a cell's pictures are made with: which input space it reads and
// whether it is settled enough to grade at all.
TEST(ContactSheetCellGrade, TheInputSpaceIsSettledFromTheRowTheFactsOrTheKindsDefault) {
    GradingParams row;
    row.input_space = 4;
    row.display_space = 1;
    row.mask = 2;  // the viewer isolates a channel
    // In the facts' input space, -1 names no space and -2 means pass-through.
    const ContactSheetCellFacts unknown{false, -1, 0.0f, true};
    const ContactSheetCellFacts names_none{true, -1, 0.0f, false};
    const ContactSheetCellFacts names_six{true, 6, 0.0f, false};
    const ContactSheetCellFacts pass{true, -2, 0.0f, false};
    // The order of precedence is the user's space, the row's settled space, the facts, then the
    // kind's default. A grade that has to wait keeps the row's own space 4 and is still marked as
    // made; pass-through sets both input and display to 0.
    const struct {
        const char* what;
        int32_t row_space;
        bool user_set, row_resolved;
        ContactSheetCellFacts facts;
        int32_t default_space;
        bool resolved;
        int32_t input, display;
    } cases[] = {
        {"the user's space stands over the facts", 4, true, false, names_six, 3, true, 4, 1},
        {"the user's pass-through reads and shows space 0", -2, true, false, names_six, 3, true, 0, 0},
        {"the player's settled space stands", 4, false, true, names_six, 3, true, 4, 1},
        {"unknown facts wait", 4, false, false, unknown, 3, false, 4, 1},
        {"the facts' space", 4, false, false, names_six, 3, true, 6, 1},
        {"facts naming none take the kind's default", 4, false, false, names_none, 3, true, 3, 1},
        {"a default of -3 waits", 4, false, false, names_none, -3, false, 4, 1},
        {"pass-through facts", 4, false, false, pass, 3, true, 0, 0},
    };
    for (const auto& c : cases) {
        row.input_space = c.row_space;
        const ContactSheetCellGrade grade =
            ContactSheetCellGradeOf(row, c.user_set, c.row_resolved, c.facts, c.default_space);
        EXPECT_EQ(grade.resolved, c.resolved) << c.what;
        EXPECT_EQ(grade.grade.input_space, c.input) << c.what;
        EXPECT_EQ(grade.grade.display_space, c.display) << c.what;
        // The row's mask of 2 must not reach the cell, whose pictures keep all channels.
        EXPECT_EQ(grade.grade.mask, kMaskAll) << c.what;
        EXPECT_TRUE(grade.made) << c.what;
    }
}
