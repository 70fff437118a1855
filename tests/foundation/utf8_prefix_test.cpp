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

// The last character goes whole, whatever the width of the one before it.
TEST(Utf8Prefix, DropsExactlyTheLastCharacter) {
    struct Case {
        std::string text, kept;
    };
    const Case cases[] = {
        {"ab", "a"},
        {"\xC3\xA9"
         "a",
         "\xC3\xA9"},  // ASCII after 2-byte
        {"\xE2\x82\xAC"
         "a",
         "\xE2\x82\xAC"},  // ASCII after 3-byte
        {"\xF0\x9F\x8E\xAC"
         "a",
         "\xF0\x9F\x8E\xAC"},  // ASCII after 4-byte
        {"a\xC3\xA9", "a"},
        {"a\xE2\x82\xAC", "a"},
        {"\xC3\xA9\xF0\x9F\x8E\xAC", "\xC3\xA9"},
        {"\xF0\x9F\x8E\xAC\xE2\x82\xAC", "\xF0\x9F\x8E\xAC"},
        {"\xC3\xA9", ""},
        {"a", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        DropLastUtf8Character(text);
        EXPECT_EQ(text, c.kept) << "from " << testing::PrintToString(c.text);
    }
}

}  // namespace
