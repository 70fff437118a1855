/*
 * Checks how the input colour space of a clip is guessed from its metadata and, failing that, from
 * its file extension. Attributes that mark an ID pass are decisive; otherwise attribute names are
 * ranked, the best-ranked one supplies the words to search, and EXR primaries can override the two
 * weakest ranks. When no guess results, the preference for scene-linear or display files decides.
 * Results are indices into the built-in spaces or special values for an ID pass and for no guess.
 */
#include "colour/input_space_guess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "colour/chromaticities_space.h"
#include "settings/preference_store.h"

namespace {

// As the picture readers print EXR chromaticities (floats joined with ", ").
const std::string kAp0 = "0.734699965, 0.265300006, 0, 1, 9.99999975e-05, -0.0769999996, 0.321680009, 0.337669998";
// The plain decimals here and the longer float printout above must both be read, including an
// exponent such as 9.99999975e-05, which is 0.0001 as a float.
const std::string kAp1 = "0.713, 0.293, 0.165, 0.83, 0.128, 0.044, 0.32168, 0.33767";
// Valid primaries that match neither AP0 nor AP1, used to show that such a list leaves the name's
// guess standing.
const std::string kRec709 = "0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329";

TEST(InputSpaceFromMetadata, IdPassAttributesWinOverEverything) {
    // By itself the ACEScg attribute would give 0. An ID pass holds identifiers rather than
    // colours, so a colour space name beside it must not count.
    EXPECT_EQ(InputSpaceFromMetadata({{"colorspace", "ACEScg"}, {"cryptomatte/abc/name", "CryptoObject"}}),
              kIdPassInputSpace);
    EXPECT_EQ(InputSpaceFromMetadata({{"EXRIdNames", "x"}, {"oiio:ColorSpace", "sRGB"}}), kIdPassInputSpace);
    // The telltale word is found in the middle of a name and in lower case, so neither position
    // nor case may matter.
    EXPECT_EQ(InputSpaceFromMetadata({{"my_exridhash_table", "1"}}), kIdPassInputSpace);
}

struct GuessCase {
    const char* what;
    ClipMetadata metadata;
    // In the tables below 0 stands for ACEScg, 1 sRGB, 2 ACES2065-1, 3 Adobe RGB, 4 ProPhoto, 5
    // linear, 6 LogC3 and 7 LogC4.
    int32_t guess;
};

TEST(InputSpaceFromMetadata, TheBestRankedNameDecides) {
    // A lower rank number is stronger, and the rank comes from the attribute's name, not its
    // value. In the second case "colorspace" has rank 1 and gives ACEScg, so the sRGB under the
    // rank 5 name is ignored.
    const GuessCase cases[] = {
        {"nothing", {}, kNoInputSpaceGuess},
        {"rank 1 over rank 5", {{"colorspace", "ACEScg"}, {"oiio:colorspace", "sRGB"}}, 0},
        {"rank 2 over rank 4", {{"oiio:ColorSpace_extra", "sRGB"}, {"ocioColorSpace", "ARRI LogC4"}}, 7},
        {"rank 3", {{"Color Space", "Adobe RGB (1998)"}}, 3},
        {"rank 4 over rank 5", {{"exr:colorspace_name", "acescg"}, {"oiio:ColorSpace", "sRGB"}}, 0},
        {"rank 5 over rank 6", {{"oiio:ColorSpace", "linear"}, {"space", "srgb"}}, 5},
        {"rank 6", {{"Space", "ProPhoto"}}, 4},
        // Equal ranks: the first name in byte order ("A" sorts before "a").
        {"first of equals", {{"A_colorspace", "sRGB"}, {"a_colorspace", "ACEScg"}}, 1},
        {"unranked name", {{"comment", "ACEScg"}}, kNoInputSpaceGuess},
        {"ranked but unknown words", {{"colorspace", "raw"}}, kNoInputSpaceGuess},
    };
    for (const GuessCase& c : cases) EXPECT_EQ(InputSpaceFromMetadata(c.metadata), c.guess) << c.what;
}

TEST(InputSpaceFromMetadata, PrimariesCountOnlyWithoutAStrongName) {
    // In the first case the name alone would give 1, but its rank is 5, so the AP0 primaries win
    // with 2. With a name of rank 1 or 4 the same primaries lose and the result is 1.
    const GuessCase cases[] = {
        {"AP0 over rank 5", {{"oiio:ColorSpace", "sRGB"}, {"chromaticities", kAp0}}, 2},
        {"AP1 alone", {{"chromaticities", kAp1}}, 0},
        {"AP1 over a rank 5 Linear", {{"oiio:colorspace", "Linear"}, {"chromaticities", kAp1}}, 0},
        {"AP1 over rank 6", {{"Chromaticities", kAp1}, {"space", "srgb"}}, 0},
        {"rank 1 over AP0", {{"colorspace", "sRGB"}, {"chromaticities", kAp0}}, 1},
        {"rank 4 over AP0", {{"my colorspace", "sRGB"}, {"chromaticities", kAp0}}, 1},
        {"other primaries", {{"oiio:ColorSpace", "sRGB"}, {"chromaticities", kRec709}}, 1},
        {"unreadable primaries", {{"chromaticities", "0.7347 0.2653 0 1 0.0001 -0.077 0.32168"}}, kNoInputSpaceGuess},
    };
    for (const GuessCase& c : cases) EXPECT_EQ(InputSpaceFromMetadata(c.metadata), c.guess) << c.what;
}

struct ValueCase {
    // Holds a colour space name in one test and a list of primaries in the other.
    const char* value;
    int32_t guess;
};

TEST(InputSpaceFromMetadata, WordsOfTheValueInTableOrder) {
    // A value can contain several known words, so the order of the search decides. "lin_srgb"
    // gives 5, so its linear form must be matched before the bare "srgb", while "lin_ap0" gives 2
    // and not the general "lin_" answer of 5. Moving an entry in the search table can change these
    // results.
    const ValueCase cases[] = {
        {"ARRI LogC4", 7},
        {"ARRI LogC3 (EI800)", 6},
        {"Input - ARRI - V3 LogC (EI800) - Wide Gamut", 6},
        {"ACES - ACEScg", 0},
        {"ACES2065-1", 2},
        {"lin_ap0", 2},
        {"Adobe RGB", 3},
        {"ProPhoto RGB", 4},
        {"Scene LINEAR", 5},
        {"Linear sRGB", 5},  // "linear" comes before "srgb"
        {"lin_srgb", 5},
        {"sRGB Texture", 1},
        {"Rec709", 1},
        {"Rec. 709", 1},
        {"BT.709", 1},
        {"bt709 display", 1},
        {"Gamma22", 1},
        {"Gamma 2.2 Encoded", 1},
        {"gamma24", 1},
        {"Gamma 2.4", 1},
        {"g22_ap1", 1},
        {"G24_rec2020", 1},
        {"lin_rec2020", 5},
        {"lin_rec709", 1},  // "rec709" is tried before the "lin_" prefix
        {"lin_ap1", 5},
        {"lin_p3d65", 5},
        {"raw", -1},
        {"", -1},
    };
    // The attribute name has rank 1 throughout, so differences between the cases come from the
    // value alone.
    for (const ValueCase& c : cases) EXPECT_EQ(InputSpaceFromMetadata({{"colorspace", c.value}}), c.guess) << c.value;
}

TEST(BuiltinSpaceFromChromaticities, ReadsEightNumbersWithinTolerance) {
    // Eight numbers are needed: x and y for red, green, blue and white. Each may be off by up to
    // 0.002, and one number outside that refuses the match: a white y of 0.3400 is 0.0023 away
    // from 0.33767. Blanks and single commas separate the numbers.
    const ValueCase cases[] = {
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168 0.33767", 2},
        {"0.7347,0.2653,0.0,1.0,0.0001,-0.077,0.32168,0.33767", 2},
        {" \t0.7366\t0.2634 , 0.0019 0.9981 0.0 -0.0789 0.32 0.339 ", 2},  // each within 0.002
        {"0.713 0.293 0.165 0.83 0.128 0.044 0.32168 0.33767", 0},
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168 0.3400", -1},     // white off by 0.0023
        {"0.7347,,0.2653,0,1,0.0001,-0.077,0.32168,0.33767", -1},   // double comma
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168 0.33767 0", -1},  // nine numbers
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168 0.33767,", 2},    // a comma may end the list
        {"0.7347, 0.2653, 0, 1, 0.0001, -0.077, 0.32168, 0.33767 , ", 2},
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168 0.33767,,", -1},
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168,", -1},  // seven numbers
        {"0.7347 0.2653 0 1 0.0001 nan 0.32168 0.33767", -1},
        {"0.7347 0.2653 0 1 0.0001 -0.077 0.32168 inf", -1},
        {"0.7347-0.2653 0 1 0.0001 -0.077 0.32168 0.33767 0.1", -1},
        {"", -1},
    };
    // Passing the rank that means no name was found lets the primaries decide, so the result
    // depends on parsing and matching alone.
    for (const ValueCase& c : cases)
        EXPECT_EQ(BuiltinSpaceFromChromaticities({{"chromaticities", c.value}}, kNoColourSpaceNameRank), c.guess)
            << c.value;
    // A name of rank 1 to 4 makes the primaries irrelevant; 5 and 6 do not.
    for (int32_t rank = 1; rank <= 4; ++rank)
        EXPECT_EQ(BuiltinSpaceFromChromaticities({{"chromaticities", kAp0}}, rank), -1) << rank;
    EXPECT_EQ(BuiltinSpaceFromChromaticities({{"chromaticities", kAp0}}, 5), 2);
    EXPECT_EQ(BuiltinSpaceFromChromaticities({{"chromaticities", kAp0}}, 6), 2);
    // The attribute name must be the full word, although an earlier test shows that its case does
    // not matter.
    EXPECT_EQ(BuiltinSpaceFromChromaticities({{"chroma", kAp0}}, 6), -1);
}

TEST(StoredInputSpaceName, GivesOnlyAnAcceptableName) {
    EXPECT_EQ(StoredInputSpaceName({{"kvor:input_space_name", "ACES - ACEScg"}}), "ACES - ACEScg");
    // 255 characters is the longest name accepted. One more gives an empty string rather than a
    // shortened name, which could be mistaken for a different space.
    EXPECT_EQ(StoredInputSpaceName({{"kvor:input_space_name", std::string(255, 'x')}}), std::string(255, 'x'));
    EXPECT_EQ(StoredInputSpaceName({{"kvor:input_space_name", std::string(256, 'x')}}), "");
    EXPECT_EQ(StoredInputSpaceName({{"kvor:input_space_name", "ACEScg\nsRGB"}}), "");
    // A lone E9 byte starts a three-byte UTF-8 sequence that never continues, so the name is not
    // valid text.
    EXPECT_EQ(StoredInputSpaceName({{"kvor:input_space_name", "\xE9"}}), "");
    // This key is compared with its exact case, unlike the colour space attributes above.
    EXPECT_EQ(StoredInputSpaceName({{"KVOR:input_space_name", "ACEScg"}}), "");
    EXPECT_EQ(StoredInputSpaceName({}), "");
}

// Restores the two preferences a test changes.
class ShownItemTest : public ::testing::Test {
protected:
    // The preferences are shared by the whole process, so values left behind would change the
    // defaults that later tests expect. GoogleTest also calls this after a failed assertion in the
    // test body.
    void TearDown() override {
        Preferences().default_space_scene_linear = kept_linear_;
        Preferences().default_space_display = kept_display_;
    }

private:
    // GoogleTest builds a new fixture for each test, so these initialisers read the preferences
    // before the test body can change them.
    int32_t kept_linear_ = Preferences().default_space_scene_linear;
    int32_t kept_display_ = Preferences().default_space_display;
};

TEST_F(ShownItemTest, FallsBackOnThePreferenceOfTheFileKind) {
    struct KindCase {
        const char* path;
        int32_t space;
    };
    // The 5 and 1 are the preferences' values at the start, not constants of the function, as the
    // second half of the test shows. The extension is matched without regard to case and taken
    // from the file name: in "/shots.exr/e.dpx" the folder's ".exr" must not count.
    const KindCase defaults[] = {
        {"/shots/a.exr", 5},    {"/shots/A.EXR", 5},        {"/shots/sky.hdr", 5},
        {"/shots/sky.HDRI", 5}, {"/shots/b.kvbx", 5},       {"/shots/c.mov", 1},
        {"/shots/d.png", 1},    {"/shots/no_extension", 1}, {"/shots.exr/e.dpx", 1},
    };
    for (const KindCase& c : defaults) EXPECT_EQ(InitialInputSpaceFor({}, c.path), c.space) << c.path;

    Preferences().default_space_scene_linear = 0;
    Preferences().default_space_display = 3;
    // Each preference gets a value that differs from its default and from the other, so a mix-up
    // of the two file kinds would show.
    EXPECT_EQ(InitialInputSpaceFor({}, "/shots/a.exr"), 0);
    EXPECT_EQ(InitialInputSpaceFor({}, "/shots/c.mov"), 3);
}

TEST_F(ShownItemTest, TheMetadataGuessComesFirst) {
    // The extension alone would give 5 here and 1 in the next line, so both results prove that the
    // metadata is asked first.
    EXPECT_EQ(InitialInputSpaceFor({{"colorspace", "sRGB"}}, "/shots/a.exr"), 1);
    EXPECT_EQ(InitialInputSpaceFor({{"chromaticities", kAp1}}, "/shots/c.mov"), 0);
    EXPECT_EQ(InitialInputSpaceFor({{"cryptomatte/0/name", "ids"}}, "/shots/ids.exr"), kIdPassInputSpace);
}

}  // namespace
