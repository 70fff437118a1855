/*
 * Checks how a pixel aspect goes from a clip's metadata text into its cell facts, and from there
 * to the value chosen for a row. An aspect of 0 in the facts stands for text that was absent or
 * refused.
 */
#include "app/loop/contact_sheet_cell_facts.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ContactSheetCellFacts, PixelAspectTextIsKeptOnlyWhenSensible) {
    // The leading number counts, so " 1.5 anamorphic" gives 1.5; 16 is kept while 16.5 is refused.
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"2", 2.0f}, {" 1.5 anamorphic", 1.5f}, {"16", 16.0f}, {"16.5", 0.0f},
        {"0", 0.0f}, {"-1", 0.0f},              {"abc", 0.0f}, {"inf", 0.0f},
    };
    for (const auto& c : cases) {
        const ContactSheetCellFacts facts = CellFactsFromMetadata({{"PixelAspectRatio", c.text}});
        EXPECT_FLOAT_EQ(facts.pixel_aspect, c.expected) << c.text;
        EXPECT_TRUE(facts.known);
        EXPECT_FALSE(facts.provisional);
    }
    EXPECT_FLOAT_EQ(CellFactsFromMetadata({}).pixel_aspect, 0.0f);
}

TEST(ContactSheetCellFacts, RowPixelAspectFollowsTheChoice) {
    ContactSheetCellFacts read = CellFactsFromMetadata({{"PixelAspectRatio", "1.25"}});
    const ContactSheetCellFacts none;
    // Choice 0 takes the value read, 1.25, and only without one goes by the picture size.
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 0, 1.0f, 1920, 1080), 1.25f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(none, 0, 1.0f, 1440, 1080), 1.33f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(none, 0, 1.0f, 2880, 2160), 2.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(none, 0, 1.0f, 1920, 1080), 1.0f);
    // Choices 2 and 4 override the value read; choice 5 takes the third argument, or 1 when that
    // is negative or NaN.
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 2, 1.0f, 0, 0), 1.33f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 4, 1.0f, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 5, 1.8f, 0, 0), 1.8f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 5, -3.0f, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(ContactSheetRowPixelAspect(read, 5, std::numeric_limits<float>::quiet_NaN(), 0, 0), 1.0f);
}
