/*
 * Checks that the B side's setup is stored under the exact path of the clip being left and can be
 * found again.
 */
#include "playlist/row_load_track_b.h"

#include <gtest/gtest.h>

namespace {

TEST(RowLoadTrackBTest, RemembersPerClipAndForgetsWhenBWasEmpty) {
    RememberedTrackBSetups setups;
    TrackBState setup;
    setup.path = "/shots/b.mov";
    setup.ab_mode = true;
    setup.view = 2;
    setups.RememberOnLeaving("/shots/a.mov", setup);
    const auto found = setups.Find("/shots/a.mov");
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(setups.Find("\\shots\\a.mov").has_value()) << "a backslash is a name byte";
    EXPECT_EQ(found->path, "/shots/b.mov");
    EXPECT_EQ(found->view, 2);

    // The default state has no B path, so leaving with it must store nothing to find later.
    setups.RememberOnLeaving("C:/shots/a.mov", TrackBState{});
    EXPECT_FALSE(setups.Find("C:/shots/a.mov").has_value());

    setups.RememberOnLeaving("", setup);
    EXPECT_FALSE(setups.Find("").has_value());
}

}  // namespace
