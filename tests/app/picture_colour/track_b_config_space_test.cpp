// Track B has no playlist row, so a configuration space picked for it is kept
// beside B's clip, as chosen by hand, and only within the listing; a space
// with a built-in twin moves B's built-in input space to it.
#include "app/picture_colour/input_space_choice.h"

#include <gtest/gtest.h>

#include "colour/ocio_config_loader.h"
#include "colour/track_input_space_choice.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The configuration state and B's keep are both copied before the constructor body changes them
// and put back in the destructor, since the accessors hand out references to state that outlives
// the fixture.
class TrackBConfigSpace : public ::testing::Test {
protected:
    TrackBConfigSpace() : kept_config_(TheOcioConfigState()), kept_b_(TrackBInputSpace()) {
        OcioConfigState& state = TheOcioConfigState();
        state.loaded = true;
        state.listing.colour_spaces = {"ACEScg", "sRGB Texture", "raw"};
        state.listing.aliases = {{}, {}, {}};
        // Entry i is the built-in space matching colour space i: ACEScg has 0, sRGB Texture has 1,
        // and -1 says raw has none.
        state.listing.builtin_twins = {0, 1, -1};
        TrackBInputSpace() = TrackBInputSpaceKeep{"/shots/b.exr", {}, false};
        // 5 is neither of the twins, so a test can tell a kept value from one moved to 0 or 1.
        MainViewerDrawState().grade_b.input_space = 5;
    }
    ~TrackBConfigSpace() override {
        TheOcioConfigState() = kept_config_;
        TrackBInputSpace() = kept_b_;
    }

    OcioConfigState kept_config_;
    TrackBInputSpaceKeep kept_b_;
};

TEST_F(TrackBConfigSpace, KeepsThePickBesideBsClipAsChosenByHand) {
    ASSERT_TRUE(SetTrackInputColorSpace(1, 2, false));
    const TrackBInputSpaceKeep& keep = TrackBInputSpace();
    EXPECT_EQ(keep.path, "/shots/b.exr");
    EXPECT_EQ(keep.choice, (InputSpaceChoice{"raw", 5, InputSpaceSource::Chosen})) << "no twin: B's space stays";
    EXPECT_TRUE(keep.hand_set);

    ASSERT_TRUE(SetTrackInputColorSpace(1, 1, false));
    EXPECT_EQ(TrackBInputSpace().choice, (InputSpaceChoice{"sRGB Texture", 1, InputSpaceSource::Chosen}));
    EXPECT_EQ(MainViewerDrawState().grade_b.input_space, 1) << "the twin becomes B's built-in space";
}

TEST_F(TrackBConfigSpace, RefusesOutsideTheListingWithoutAConfigurationOrWithoutAClip) {
    // A copy, not a reference, so the choice compared at the end is the one from before the
    // refused calls.
    const TrackBInputSpaceKeep before = TrackBInputSpace();
    // The listing has three spaces, so index 3 is the first past its end. Track 1 is B, and there
    // is no track 2.
    EXPECT_FALSE(SetTrackInputColorSpace(1, 3, false));
    EXPECT_FALSE(SetTrackInputColorSpace(1, -1, false));
    EXPECT_FALSE(SetTrackInputColorSpace(2, 0, false));
    TheOcioConfigState().listing.colour_spaces[0] = "bad\x01name";
    EXPECT_FALSE(SetTrackInputColorSpace(1, 0, false)) << "a name that fails the checks";
    // Each cause is undone before the next is tried, so every refusal has a single reason.
    TheOcioConfigState().listing.colour_spaces[0] = "ACEScg";
    TheOcioConfigState().loaded = false;
    EXPECT_FALSE(SetTrackInputColorSpace(1, 0, false));
    TheOcioConfigState().loaded = true;
    TrackBInputSpace().path.clear();
    EXPECT_FALSE(SetTrackInputColorSpace(1, 0, false));
    EXPECT_EQ(TrackBInputSpace().choice, before.choice);
    EXPECT_FALSE(TrackBInputSpace().hand_set);
    EXPECT_EQ(MainViewerDrawState().grade_b.input_space, 5);
}

}  // namespace
