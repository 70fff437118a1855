// Track B has no playlist row, so a configuration space picked for it is kept
// beside B's clip, as chosen by hand, and only within the listing.
#include "app/automation/colour_commands.h"

#include <gtest/gtest.h>

#include "colour/ocio_config_loader.h"
#include "colour/track_input_space_choice.h"
#include "viewer/viewer_draw_state.h"

namespace {

class TrackBConfigSpace : public ::testing::Test {
protected:
    // Both records are copied in the initialiser list, before the body overwrites them, and the
    // destructor puts the copies back.
    TrackBConfigSpace() : kept_config_(TheOcioConfigState()), kept_b_(TrackBInputSpace()) {
        OcioConfigState& state = TheOcioConfigState();
        state.loaded = true;
        state.listing.colour_spaces = {"ACEScg", "sRGB Texture", "raw"};
        // One alias list for each colour space, in the same order, here all empty.
        state.listing.aliases = {{}, {}, {}};
        TrackBInputSpace() = TrackBInputSpaceKeep{"/shots/b.exr", {}, false};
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
    // Index 1 names "sRGB Texture" in the listing. The 5 in the kept choice is the input space B's
    // grade already had, recorded beside the name.
    ASSERT_TRUE(SetTrackBConfigSpace(1));
    const TrackBInputSpaceKeep& keep = TrackBInputSpace();
    EXPECT_EQ(keep.path, "/shots/b.exr");
    EXPECT_EQ(keep.choice, (InputSpaceChoice{"sRGB Texture", 5, InputSpaceSource::Chosen}));
    EXPECT_TRUE(keep.hand_set);
}

TEST_F(TrackBConfigSpace, RefusesOutsideTheListingWithoutAConfigurationOrWithoutAClip) {
    const TrackBInputSpaceKeep before = TrackBInputSpace();
    // Three names make 0 to 2 the valid indices, so 3 is the first one past the end.
    EXPECT_FALSE(SetTrackBConfigSpace(3));
    EXPECT_FALSE(SetTrackBConfigSpace(-1));
    TheOcioConfigState().loaded = false;
    EXPECT_FALSE(SetTrackBConfigSpace(0));
    // The configuration counts as loaded again, so only the emptied clip path can cause the next
    // refusal.
    TheOcioConfigState().loaded = true;
    TrackBInputSpace().path.clear();
    EXPECT_FALSE(SetTrackBConfigSpace(0));
    EXPECT_EQ(TrackBInputSpace().choice, before.choice);
    EXPECT_FALSE(TrackBInputSpace().hand_set);
}

}  // namespace
