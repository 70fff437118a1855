// Which colour space of the configuration a clip is taken to be in.
#include <gtest/gtest.h>

#include "colour/clip_input_space.h"
#include "colour/ocio_config_choice.h"
#include "tests/colour/ocio_test_configs.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ClipInputSpace, KeptNameThenThePicturesOwnThenFileRulesThenTheBuiltInTwin) {
    testsupport::TempDir dir;
    const OcioConfigLoadResult loaded = OpenOcioConfig(OcioFileChoice(colourtest::WriteLutConfig(dir.Path())), 1);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // The unknown name defaults to empty, so a row states it just where a kept name is expected to
    // be reported as missing.
    struct Case {
        const char* what;
        ClipColourFacts clip;
        std::string space;
        InputSpaceSource source;
        std::string unknown = {};
    };
    // The two numbers in each clip are the built-in space the name was kept for and the one the
    // clip has now. A kept name counts when they agree: 1 and 1 give ACEScg, while 5 and 1 drop
    // the name and the rule for .png gives "plate". An .exr meets just the default rule, so the
    // twin of the built-in space decides, and built-in space 3 has none. LogC9 is reported as
    // unknown when it was kept, but not when the picture stored it.
    const Case cases[] = {
        {"kept for this built-in space", {"lin_ap1", 1, false, 1, "/a/plate.png"}, "ACEScg", InputSpaceSource::File},
        {"kept by hand", {"lin_ap1", 1, true, 1, "/a/plate.png"}, "ACEScg", InputSpaceSource::Chosen},
        {"kept from the pilot",
         {"lin_ap1", 1, false, 1, "/a/plate.png", InputSpaceSource::Session},
         "ACEScg",
         InputSpaceSource::Session},
        {"kept for another built-in space",
         {"lin_ap1", 5, false, 1, "/a/plate.png"},
         "plate",
         InputSpaceSource::FileRule},
        {"a kept name the config lacks",
         {"LogC9", 1, false, 1, "/a/plate.png"},
         "plate",
         InputSpaceSource::FileRule,
         "LogC9"},
        {"file rules", {"", -1, false, 0, "/a/plate.png"}, "plate", InputSpaceSource::FileRule},
        {"only the default rule", {"", -1, false, 0, "/a/plate.exr"}, "ACEScg", InputSpaceSource::Builtin},
        {"hand set: the rules do not decide", {"", -1, true, 0, "/a/plate.png"}, "ACEScg", InputSpaceSource::Builtin},
        {"no twin", {"", -1, false, 3, "/a/plate.exr"}, "", InputSpaceSource::None},
        {"the name the picture stores beats the file rules",
         {"", -1, false, 5, "/a/plate.png", InputSpaceSource::None, "ACEScg"},
         "ACEScg",
         InputSpaceSource::Metadata},
        {"a stored name the config lacks",
         {"", -1, false, 0, "/a/plate.png", InputSpaceSource::None, "LogC9"},
         "plate",
         InputSpaceSource::FileRule},
        {"hand set: the stored name does not decide",
         {"", -1, true, 0, "/a/plate.png", InputSpaceSource::None, "plate"},
         "ACEScg",
         InputSpaceSource::Builtin},
        {"metadata gave the built-in space: the rules do not decide",
         {"", -1, false, 0, "/a/plate.png", InputSpaceSource::None, "", true},
         "ACEScg",
         InputSpaceSource::Metadata},
    };
    for (const Case& c : cases) {
        const InputSpaceStatus status = ResolveClipInputStatus(loaded.listing, loaded.handle, c.clip);
        EXPECT_EQ(status.name, c.space) << c.what;
        EXPECT_EQ(status.source, c.source) << c.what;
        EXPECT_EQ(status.unknown_name, c.unknown) << c.what;
        // The shorter call that returns a name alone has to agree with the full status in every
        // case.
        EXPECT_EQ(ResolveClipInputSpace(loaded.listing, loaded.handle, c.clip), c.space) << c.what;
    }
}

TEST(ClipInputSpace, TheSettledSpaceMatchesOnlyTheBuiltInSpaceAsked) {
    OcioConfigListing listing;
    listing.colour_spaces = {"ACEScg", "plate"};
    // This list runs parallel to the colour spaces: entry i is the built-in twin of space i, and
    // -1 means it has none.
    listing.builtin_twins = {0, -1};
    struct Case {
        int32_t asked;
        int32_t index;
        int32_t twin;
        bool matches;
    };
    // The last row is the trap: asked and twin are both -1, so a plain comparison would call them
    // a match, yet no twin is not a match.
    const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {-1, 1, -1, false}};
    for (const Case& c : cases) {
        InputSpaceStatus status;
        // Set beforehand to show that filling in the settled space leaves the report of a missing
        // kept name alone.
        status.unknown_name = "kept";
        FillResolvedInputSpace(listing, c.asked, c.index, InputSpaceSource::Metadata, status);
        EXPECT_EQ(status.name, listing.colour_spaces[static_cast<size_t>(c.index)]);
        EXPECT_EQ(status.source, InputSpaceSource::Metadata);
        EXPECT_EQ(status.builtin_twin, c.twin) << c.index;
        EXPECT_EQ(status.shown, c.matches) << c.asked << " " << c.index;
        EXPECT_EQ(status.unknown_name, "kept");
    }
}

}  // namespace
