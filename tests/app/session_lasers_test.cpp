// The other seats' laser pointers: senders beyond the cap never grow the map,
// a known sender keeps pointing, and another session starts afresh.
#include "app/session/session_lasers.h"

#include <gtest/gtest.h>

#include <string>

TEST(SessionLasers, InventedSendersStopAtTheCapAndKnownOnesKeepPointing) {
    SessionLasers lasers;
    for (int i = 0; i < 100; ++i)
        ApplyLaserPointer(lasers, "s1", "seat" + std::to_string(i), 0.5f, 0.5f, true, 10.0f, 1u, i);
    EXPECT_EQ(lasers.pointers.size(), kMostLaserPointers);
    EXPECT_EQ(lasers.trails.size(), kMostLaserPointers);
    EXPECT_EQ(lasers.pointers.count("seat70"), 0u);

    EXPECT_TRUE(UpdateLaserState(lasers, "s1", "seat3", 0.25f, 0.75f, true, 12.0f, 2u, 200.0));
    EXPECT_EQ(lasers.pointers["seat3"].x, 0.25f);
    EXPECT_EQ(lasers.pointers["seat3"].message_count, 2u);
    EXPECT_FALSE(UpdateLaserState(lasers, "s1", "stranger", 0.1f, 0.1f, true, 10.0f, 1u, 201.0));

    // Another session empties the pointers and their trails first.
    EXPECT_TRUE(UpdateLaserState(lasers, "s2", "stranger", 0.1f, 0.1f, true, 10.0f, 1u, 202.0));
    EXPECT_EQ(lasers.pointers.size(), 1u);
    EXPECT_TRUE(lasers.trails.empty());
}
