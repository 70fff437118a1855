/*
 * Checks that case and whitespace, even inside a word as in "o n", do not matter.
 */
#include "foundation/truthy_text.h"

#include <gtest/gtest.h>

TEST(TruthyText, OnlyTheFourYesWordsAreTrue) {
    for (const char* text : {"1", "true", " TRUE ", "Yes", "o n", "on\n"}) EXPECT_TRUE(IsTruthyText(text)) << text;
    for (const char* text : {"", "0", "false", "no", "2", "yes please"}) EXPECT_FALSE(IsTruthyText(text)) << text;
}
