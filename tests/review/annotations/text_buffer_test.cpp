#include "review/annotations/paint_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cut never splits a character, whatever its width in bytes.
TEST(TextBufferTest, TheCutEndsOnACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t size;
        std::string kept;
    } cases[] = {
        {"abc", 8, "abc"},
        {"abcdef", 4, "abc"},
        {"ab\xC3\xA9", 4, "ab"},                  // é would need bytes 3 and 4
        {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},    // € fits exactly before the end
        {"a\xE2\x82\xAC", 4, "a"},
        {"\xF0\x9F\x8E\xAC" "x", 5, "\xF0\x9F\x8E\xAC"},  // a 4-byte character then one more
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), 'z');
        CopyIntoTextBuffer(buffer, c.size, c.text);
        EXPECT_EQ(std::string(buffer), c.kept) << c.text << " in " << c.size;
    }
    // A long text of 3-byte characters in the 4097-byte box.
    std::string long_text;
    for (int i = 0; i < 2000; ++i) long_text += "\xE2\x82\xAC";
    std::string box(4097, 'z');
    CopyIntoTextBuffer(box.data(), box.size(), long_text);
    EXPECT_EQ(std::string(box.c_str()).size(), 4095u) << "1365 whole characters";
}

}  // namespace
