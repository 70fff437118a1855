/*
 * Checks that a profile word becomes 1, 2 or 3 and that other text, or no setting, becomes 0.
 */
#include "platform/network_category.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(NetworkCategory, ProfileWordsAreTrimmedAndReadWithoutCase) {
    // Blanks are dropped at the ends only, so "pub lic" fails; "publicx" shows that the whole word
    // must match.
    const struct { const char* text; int category; } cases[] = {
        {"public", 1}, {" Private\n", 2}, {"\tDOMAIN ", 3}, {"", 0}, {"   ", 0}, {"pub lic", 0}, {"publicx", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseNetworkProfile(c.text), c.category) << "'" << c.text << "'";
}

TEST(NetworkCategory, UnknownUnlessTheSettingNamesAProfile) {
    unsetenv("DOVRANE_TEST_NETWORK_PROFILE");
    EXPECT_EQ(NetworkCategoryNow(), 0);
    setenv("DOVRANE_TEST_NETWORK_PROFILE", "Public", 1);
    EXPECT_EQ(NetworkCategoryNow(), 1);
    unsetenv("DOVRANE_TEST_NETWORK_PROFILE");
}
