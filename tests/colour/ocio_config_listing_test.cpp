// What is chosen from a configuration's listing: the display, view and look in
// force, the colour space where the grade joins it, and the counts text.
#include <gtest/gtest.h>

#include "colour/ocio_config_listing.h"

namespace {

// Both displays offer "Film" but only sRGB offers "Raw", so a test can ask for a display and a
// view that exist separately and not as a pair. The alias lists must stay in step with
// colour_spaces, one entry each, even when empty.
OcioConfigListing Listing() {
    OcioConfigListing listing;
    listing.colour_spaces = {"ACES2065-1", "ACEScg", "sRGB Texture", "raw"};
    listing.aliases = {{"aces"}, {"lin_ap1"}, {"srgb_tx"}, {}};
    listing.displays = {{"sRGB", {"Film", "Raw"}}, {"P3", {"Film"}}};
    listing.looks = {"warm", "cool"};
    listing.roles = {{"aces_interchange", "ACES2065-1"}};
    listing.default_display = "sRGB";
    listing.default_view = "Film";
    return listing;
}

TEST(OcioViewChoiceResolve, AskedChoiceOrTheConfigsDefaults) {
    const OcioConfigListing listing = Listing();
    struct Case {
        OcioViewChoice asked;
        OcioViewChoice valid;
    };
    // Display and view are accepted or replaced as a pair, and the look is judged separately. For
    // {"P3", "Raw", "WARM"} the pair does not exist, so both parts become the defaults sRGB and
    // Film, and "WARM" is dropped because only "warm" is listed.
    const Case cases[] = {
        {{"P3", "Film", "warm"}, {"P3", "Film", "warm"}},        {{"sRGB", "Raw", ""}, {"sRGB", "Raw", ""}},
        {{"Unknown", "Film", "cool"}, {"sRGB", "Film", "cool"}},  // the look survives the defaults
        {{"P3", "Raw", "WARM"}, {"sRGB", "Film", ""}},            // looks compared byte for byte
        {{"sRGB", "Film\n", ""}, {"sRGB", "Film", ""}},          {{}, {"sRGB", "Film", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidOcioViewChoice(listing, c.asked), c.valid) << OcioViewChoiceText(c.asked);

    // When the default pair is not valid either, there is nothing to fall back to: the whole
    // choice comes back empty, and even the valid look "warm" goes with it.
    OcioConfigListing broken = listing;
    broken.default_view = "Missing";
    EXPECT_EQ(ValidOcioViewChoice(broken, {"x", "y", "warm"}), OcioViewChoice{});
    EXPECT_EQ(OcioViewChoiceText({"sRGB", "Film", "warm"}), "sRGB / Film + warm");
}

TEST(OcioViewChoiceResolve, TheGradeJoinsAtAcescgElseAtAces2065) {
    OcioConfigListing listing = Listing();
    EXPECT_EQ(FindGradeJoinSpace(listing), (GradeJoinSpace{"ACEScg", false}));
    // Name and alias are both changed so that nothing in the listing still identifies ACEScg. The
    // join then moves to ACES2065-1, and the flag in the result turns true to tell the two cases
    // apart.
    listing.colour_spaces[1] = "scene";
    listing.aliases[1] = {};
    EXPECT_EQ(FindGradeJoinSpace(listing), (GradeJoinSpace{"ACES2065-1", true}));
    // A role naming a space the configuration lacks is passed over.
    listing.roles = {{"aces_interchange", "gone"}};
    // With the role of no use, the space has to be recognised by its own name "lin_ap0_scene",
    // since its alias is cleared as well.
    listing.colour_spaces[0] = "lin_ap0_scene";
    listing.aliases[0] = {};
    EXPECT_EQ(FindGradeJoinSpace(listing), (GradeJoinSpace{"lin_ap0_scene", true}));
    // With neither space present the result is the empty default, not a guess at the remaining
    // "raw".
    listing.colour_spaces = {"raw"};
    listing.aliases = {{}};
    EXPECT_EQ(FindGradeJoinSpace(listing), GradeJoinSpace{});
}

TEST(OcioViewChoiceResolve, SpacesFoundByNameOrAliasIgnoringCase) {
    const OcioConfigListing listing = Listing();
    EXPECT_EQ(FindConfigColorSpace(listing, "acescg"), 1);
    EXPECT_EQ(FindConfigColorSpace(listing, "SRGB_TX"), 2);
    EXPECT_EQ(FindConfigColorSpace(listing, "nothing"), -1);
    // The lookup also runs from a built-in index to the config, and returns the name as the config
    // spells it.
    EXPECT_EQ(ConfigSpaceOfBuiltin(listing, 1), "sRGB Texture");
}

TEST(OcioViewChoiceResolve, CountsTextTakesTheSingularForOne) {
    OcioConfigListing listing;
    listing.colour_spaces = {"a", "b", "c"};
    listing.displays = {{"d", {"v1", "v2"}}};
    // Looks are mentioned only when there are some, while a zero count of views is still written,
    // in the plural.
    EXPECT_EQ(OcioConfigCountsText(listing), "3 color spaces, 1 display, 2 views");
    listing.looks = {"l"};
    listing.displays[0].views.clear();
    EXPECT_EQ(OcioConfigCountsText(listing), "3 color spaces, 1 display, 0 views, 1 look");
    EXPECT_EQ(CountWithNoun(12, "view", "views"), "12 views");
    // This count does not fit in 32 bits, so a narrower parameter would print a wrong number.
    EXPECT_EQ(CountWithNoun(1ull << 40, "look", "looks"), "1099511627776 looks");
}

}  // namespace
