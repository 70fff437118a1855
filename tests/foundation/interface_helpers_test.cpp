/*
 * Checks small helpers behind the interface: stepping an index around a cycle, deciding whether a
 * layout file can be used, and choosing the local user's name. The first two and the name choice
 * are tested on plain arguments; the full name lookup also needs the USER variable and an
 * installed reader.
 */
#include "foundation/interface_helpers.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/user_name.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(StepWrappedIndex, StepsAroundTheCycleWithinItsBounds) {
    struct Case {
        int32_t position, step, count, expected;
    };
    // The position is wrapped first, then stepped: -13 in a cycle of 10 becomes 7, and a step of
    // -1 gives 6. Steps of -2 to 5 move; the rows with -3, 6 and the int limits keep the wrapped
    // position. A count of zero or less gives 0.
    const Case cases[] = {
        {9, 1, 10, 0},
        {0, -1, 10, 9},
        {0, -2, 10, 8},
        {4, 6, 10, 4},
        {4, -3, 10, 4},
        {-1, 1, 10, 0},
        {4, 5, 10, 9},
        {7, 5, 10, 2},
        {4, 0, 10, 4},
        {23, 0, 10, 3},
        {-13, -1, 10, 6},
        {0, 1, 1, 0},
        {0, 2, 1, 0},
        {0, -1, 1, 0},
        {2, 3, 3, 2},
        {1, 3, 4, 0},
        {0, 5, 0, 0},
        {7, -1, -4, 0},
        {INT_MIN, 1, 10, 3},
        {INT_MAX, 1, INT_MAX, 1},
        {INT_MAX - 1, 1, INT_MAX, 0},
        {0, -1, INT_MAX, INT_MAX - 1},
        {5, INT_MIN, 10, 5},
        {5, INT_MAX, 10, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepWrappedIndex(c.position, c.step, c.count), c.expected)
            << c.position << " " << c.step << " " << c.count;
    }
}

TEST(LayoutFileMissingOrEmpty, OnlyAFileWithBytesIsUsed) {
    EXPECT_TRUE(LayoutFileMissingOrEmpty(true, 0));
    EXPECT_FALSE(LayoutFileMissingOrEmpty(true, 120));
    EXPECT_TRUE(LayoutFileMissingOrEmpty(false, 0));
    EXPECT_TRUE(LayoutFileMissingOrEmpty(false, 120));
}

TEST(LocalUserName, PrefersTheDisplayNameThenTheSystemName) {
    EXPECT_EQ(PickLocalUserName("Alex Doe", "adoe"), "Alex Doe");
    EXPECT_EQ(PickLocalUserName("", "adoe"), "adoe");
    EXPECT_EQ(PickLocalUserName("", ""), "User");
    // A lone E9 byte is not valid UTF-8, so U+FFFD takes its place.
    EXPECT_EQ(PickLocalUserName("", "ren\xE9"), "ren\xEF\xBF\xBD");  // a Latin-1 login name

    testsupport::ScopedEnv user("USER", "adoe");
    SetLocalDisplayNameReader([] { return std::string("Alex Doe"); });
    EXPECT_EQ(LocalUserName(), "Alex Doe");
    SetLocalDisplayNameReader([] { return std::string(); });
    EXPECT_EQ(LocalUserName(), "adoe");
    // Also removes the reader for later tests.
    SetLocalDisplayNameReader(nullptr);
    EXPECT_EQ(LocalUserName(), "adoe");
}

}  // namespace
