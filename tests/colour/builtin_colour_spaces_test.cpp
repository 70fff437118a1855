/*
 * Checks the lists of built-in input and display spaces and the lookup that turns typed text into
 * a position in one of them. The text is folded to lower-case letters and digits, so labels,
 * aliases and plain numbers can be written loosely. The list handed to the lookup decides which
 * aliases count, so the same text may be found in one list and give -1 in the other. The position
 * is what the rest works with: it also picks the OpenColorIO name, so the order of the lists
 * matters.
 */
#include "colour/builtin_colour_spaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A number read by the lookup is a position in these lists, so a reordering would change its
// meaning: 5 is Linear sRGB among the inputs but Display P3 among the displays.
TEST(BuiltinColourSpaces, ListsKeepTheirStoredOrder) {
    const std::vector<std::string> inputs{
        "Linear ACEScg",       "sRGB",       "ACES2065-1 (AP0)", "Adobe RGB", "ProPhoto RGB", "Linear sRGB / Rec.709",
        "ARRI LogC3 (EI 800)", "ARRI LogC4",
    };
    const std::vector<std::string> displays{
        "Linear ACEScg",       "sRGB",       "Rec. 709 (Gamma 2.4)", "DCI-P3 (Gamma 2.6)",
        "Rec. 2020 (SDR 2.4)", "Display P3", "ACES 1.0 SDR (sRGB)",  "ACES 2.0 SDR (sRGB)",
    };
    EXPECT_EQ(BuiltinInputSpaceNames(), inputs);
    EXPECT_EQ(DisplaySpaceNames(), displays);

    const std::vector<const char*>& choices = ColorSpaceChoices();
    ASSERT_EQ(choices.size(), inputs.size());
    // EXPECT_EQ on two const char pointers compares addresses, not text, so equal words in other
    // storage would fail here.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The pointers are those of the kept list, not of a copy.
        EXPECT_EQ(choices[i], BuiltinInputSpaceNames()[i].c_str());
    }
}

// Bytes outside ASCII are dropped one by one: the two bytes of the accented letter and the hyphen
// go, leaving "caf1". Text without a letter or digit folds to nothing.
TEST(BuiltinColourSpaces, FoldKeepsOnlyLowerLettersAndDigits) {
    EXPECT_EQ(FoldColorSpaceName("Linear sRGB / Rec.709"), "linearsrgbrec709");
    EXPECT_EQ(FoldColorSpaceName("ARRI LogC3 (EI 800)"), "arrilogc3ei800");
    EXPECT_EQ(FoldColorSpaceName("caf\xC3\xA9-1"), "caf1");
    EXPECT_EQ(FoldColorSpaceName(" ()/.- "), "");
}

struct IndexCase {
    std::string name;
    int32_t index;
};

TEST(BuiltinSpaceIndexOf, ReadsInputLabelsAliasesAndNumbers) {
    // The last number that fits is 7, as the list has eight entries; 8 and a number too long for
    // any integer type both give -1. "(/ .)" folds to the empty text and is refused like it.
    const IndexCase cases[] = {
        {"ACEScg", 0},
        {"acescg", 0},
        {"Linear ACEScg", 0},
        {"linear", 0},
        {"lin", 0},
        {"0", 0},
        {"sRGB", 1},
        {"ap0", 2},
        {"ACES2065-1", 2},
        {"adobe rgb", 3},
        {"ProPhoto", 4},
        {"Linear sRGB / Rec.709", 5},
        {"linsrgb", 5},
        {"LIN-SRGB", 5},
        {"logc3", 6},
        {"ARRI LogC3 (EI 800)", 6},
        {"ARRI_LogC4", 7},
        {"7", 7},
        {"-3", 3},  // folding drops the sign
        {"007", 7},
        {"rec709", -1},  // a display alias
        {"p3", -1},
        {"8", -1},
        {"99999999999999999999999", -1},
        {"", -1},
        {"(/ .)", -1},
        {"unknown", -1},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(BuiltinSpaceIndexOf(c.name, BuiltinInputSpaceNames()), c.index) << c.name;
}

TEST(BuiltinSpaceIndexOf, ReadsDisplayLabelsAndAliases) {
    // "rec709" is 2 here and -1 among the inputs, while "ap0" is the reverse case: an alias counts
    // just for the list that holds its space.
    const IndexCase cases[] = {
        {"rec709", 2},
        {"BT.709", 2},
        {"Rec709-Gamma 2.4", 2},
        {"Rec. 709 (Gamma 2.4)", 2},
        {"p3", 3},
        {"DCI P3", 3},
        {"rec.2020", 4},
        {"p3-D65", 5},
        {"Display P3", 5},
        {"aces1", 6},
        {"aces 2.0", 7},
        {"acescg", 0},
        {"sRGB", 1},
        {"6", 6},
        {"ap0", -1},  // an input alias
        {"adobergb", -1},
        {"8", -1},
    };
    for (const IndexCase& c : cases) EXPECT_EQ(BuiltinSpaceIndexOf(c.name, DisplaySpaceNames()), c.index) << c.name;
}

TEST(BuiltinSpaceOcioName, GivesTheStudioConfigurationsNames) {
    const std::vector<std::string> expected{
        "ACEScg",       "sRGB Encoded Rec.709 (sRGB)", "ACES2065-1",         "Gamma 2.2 Encoded AdobeRGB",
        "ProPhoto RGB", "Linear Rec.709 (sRGB)",       "ARRI LogC3 (EI800)", "ARRI LogC4",
    };
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(BuiltinSpaceOcioName(i), expected[static_cast<std::size_t>(i)]);
    // A position on either side of 0 to 7 gives an empty name instead of reading outside the
    // table.
    EXPECT_EQ(BuiltinSpaceOcioName(-1), "");
    EXPECT_EQ(BuiltinSpaceOcioName(8), "");
}

}  // namespace
