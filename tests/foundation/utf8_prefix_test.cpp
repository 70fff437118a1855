// Cutting text to a byte limit never splits a character.
#include <gtest/gtest.h>

#include "foundation/utf8_prefix.h"

namespace {

TEST(Utf8Prefix, CutsBackToACharacterStart) {
    const std::string name = std::string(127, 'a') + "\xC3\xA9" + std::string(71, 'b');  // 200 bytes, é at 127..128
    EXPECT_EQ(CutUtf8Prefix(name, 128), std::string(127, 'a'));
    EXPECT_EQ(CutUtf8Prefix(name, 129), std::string(127, 'a') + "\xC3\xA9");
    EXPECT_EQ(CutUtf8Prefix("short", 128), "short");
    EXPECT_EQ(CutUtf8Prefix("\xE2\x82\xAC", 2), "");
}

}  // namespace
