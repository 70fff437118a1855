// A following seat takes the pilot's colour names only from the same
// configuration, and says why not once.
#include <gtest/gtest.h>

#include "colour/ocio_pilot_state.h"

namespace {

// A configuration with two spaces for the tests to look names up in. The aliases run in step with
// colour_spaces by index: ACEScg has none and "sRGB Texture" also answers to "srgb_tx". A space
// added to one list needs its entry in the other.
OcioConfigListing Here() {
    OcioConfigListing listing;
    listing.colour_spaces = {"ACEScg", "sRGB Texture"};
    listing.aliases = {{}, {"srgb_tx"}};
    listing.cache_id = "cache-1";
    return listing;
}

TEST(PilotOcioState, NamesAreTakenOnlyFromTheSameConfig) {
    const OcioConfigListing here = Here();
    PilotOcioKeep keep;
    PilotOcioState state;
    state.view = {"sRGB", "Film", ""};
    // The alias in another letter case, so a match shows that the lookup ignores case.
    state.space_a = "SRGB_TX";
    state.builtin_a = 1;

    PilotOcioApplied applied = ApplyPilotOcioState(keep, state, &here);  // built-in colours: nothing logged
    EXPECT_TRUE(applied.log_lines.empty());
    EXPECT_TRUE(applied.view_changed);
    EXPECT_EQ(keep.choice_a, InputSpaceChoice{});

    // The pilot now names the same cache id as the listing, so its names count.
    state.config_id = "cache-1";
    applied = ApplyPilotOcioState(keep, state, &here);
    EXPECT_EQ(
        applied.log_lines,
        std::vector<std::string>{"[OCIO] the session's pilot uses this OCIO config: its color space names are taken"});
    // SRGB_TX is stored under the space's own name, not the alias it was sent as, and the 1 comes
    // from builtin_a.
    EXPECT_EQ(keep.choice_a, (InputSpaceChoice{"sRGB Texture", 1, InputSpaceSource::Session}));

    // Leaving the matching configuration drops the session's choice and logs one line. The same
    // state sent again logs nothing, because keep remembers the last match between calls.
    state.config_id = "cache-2";
    EXPECT_EQ(ApplyPilotOcioState(keep, state, &here).log_lines.size(), 1u);
    EXPECT_EQ(keep.match, kPilotOtherConfig);
    EXPECT_EQ(keep.choice_a, InputSpaceChoice{});
    EXPECT_TRUE(ApplyPilotOcioState(keep, state, &here).log_lines.empty());
    EXPECT_EQ(ApplyPilotOcioState(keep, state, nullptr).log_lines.size(), 0u);  // still another config
}

TEST(PilotOcioState, TwoFailingNamesAreLoggedOnceEach) {
    const OcioConfigListing here = Here();
    PilotOcioKeep keep;
    PilotOcioState state;
    state.config_id = "cache-1";
    state.space_a = "LogC3";
    state.space_b = "bad\nname";
    const PilotOcioApplied first = ApplyPilotOcioState(keep, state, &here);
    EXPECT_EQ(first.log_lines, (std::vector<std::string>{
                                   "[OCIO] the session's pilot uses this OCIO config: its color space names are taken",
                                   "[OCIO] the pilot's color space \"LogC3\" is not in this OCIO config",
                                   "[OCIO] the pilot's color space name has a control character"}));
    // keep holds what was logged for each of the two names, so a state that arrives again and
    // again does not fill the log.
    for (int again = 0; again < 3; ++again) EXPECT_TRUE(ApplyPilotOcioState(keep, state, &here).log_lines.empty());
}

TEST(PilotOcioState, AMissingNameKeepsTheEarlierChoice) {
    const OcioConfigListing here = Here();
    const InputSpaceChoice earlier{"ACEScg", 0, InputSpaceSource::Session};
    const ResolvedPilotSpace resolved = ResolvePilotInputSpace("gone", 2, here, earlier);
    // A name that cannot be found leaves the earlier choice in place and comes back with a
    // message.
    EXPECT_EQ(resolved.choice, earlier);
    EXPECT_EQ(resolved.message, "the pilot's color space \"gone\" is not in this OCIO config");
    // An empty name is no failure: it clears the choice instead of keeping the earlier one.
    EXPECT_EQ(ResolvePilotInputSpace("", 2, here, earlier).choice, InputSpaceChoice{});
}

}  // namespace
