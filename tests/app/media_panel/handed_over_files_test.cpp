/*
 * Checks, on plain values, when a connected seat follows and when a batch of handed-over strings
 * counts as links.
 */
#include "app/media_panel/handed_over_files.h"

#include <gtest/gtest.h>

namespace {

TEST(HandedOverFiles, OnlyAFollowingSeatKeepsToThePilotsShot) {
    struct Case {
        bool connected, host, drives, follows;
    };
    const Case cases[] = {
        {true, false, false, true},   {true, true, false, false}, {true, false, true, false},
        {false, false, false, false}, {true, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeatFollowsConnected(c.connected, c.host, c.drives), c.follows) << c.connected << c.host << c.drives;
    EXPECT_TRUE(IsLinkBatch({"dovranereview://open?task=1"}));
    // One plain file path among the links is enough to make the answer false.
    EXPECT_FALSE(IsLinkBatch({"dovranereview://open?task=1", "/shots/a.mov"}));
}

}  // namespace
