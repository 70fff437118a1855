// A following seat takes the pilot's view and input spaces only from the
// configuration in use here, and gives them back when following ends.
#include "app/picture_colour/ocio_pilot_follow.h"

#include <gtest/gtest.h>

#include "colour/ocio_config_loader.h"

namespace {

// The configuration state is reached through a global accessor, so the fixture copies it before
// changing it and puts the copy back afterwards. The destructor stops following first, while the
// test's listing is still in place, so no followed pilot carries over into another test.
class OcioPilotFollow : public ::testing::Test {
protected:
    OcioPilotFollow() : kept_(TheOcioConfigState()) {
        OcioConfigState& state = TheOcioConfigState();
        state.loaded = true;
        state.listing.cache_id = "here";
        state.listing.colour_spaces = {"ACEScg", "raw"};
        // Both spaces have an empty alias list, so "acescg" can reach "ACEScg" only through a
        // match that ignores case, not through an alias.
        state.listing.aliases = {{}, {}};
    }
    ~OcioPilotFollow() override {
        StopFollowingPilotOcio();
        TheOcioConfigState() = kept_;
    }

    static PilotOcioState Pilot(const std::string& config) {
        PilotOcioState state;
        state.config_id = config;
        state.view = {"Screen", "Raw", ""};
        state.space_a = "acescg";  // the local listing's spelling is taken
        state.space_b = "missing";
        return state;
    }

    OcioConfigState kept_;
};

TEST_F(OcioPilotFollow, TakesTheSameConfigurationsNamesOnlyWhileFollowing) {
    EXPECT_EQ(PilotOcioViewInForce(), nullptr) << "not following";
    FollowPilotOcio(Pilot("here"));
    ASSERT_NE(PilotOcioViewInForce(), nullptr);
    EXPECT_EQ(PilotOcioViewInForce()->view, "Raw");
    EXPECT_EQ(PilotInputSpaceInForce(0), "ACEScg");
    EXPECT_EQ(PilotInputSpaceInForce(1), "") << "a name missing here is not taken";

    // No stop comes between the two calls: a pilot on another configuration must by itself
    // withdraw the view and the space taken before.
    FollowPilotOcio(Pilot("elsewhere"));
    EXPECT_EQ(PilotOcioViewInForce(), nullptr) << "another configuration's view means nothing here";
    EXPECT_EQ(PilotInputSpaceInForce(0), "");

    FollowPilotOcio(Pilot("here"));
    ASSERT_NE(PilotOcioViewInForce(), nullptr);
    StopFollowingPilotOcio();
    EXPECT_EQ(PilotOcioViewInForce(), nullptr);
    EXPECT_EQ(PilotInputSpaceInForce(0), "");
}

}  // namespace
