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

// Only a text drawing with a point and a text gets a box the marquee can meet.
TEST(TextBufferTest, TextDrawingBoxesAreValidOnlyForTextDrawingsWithText) {
    Stroke text;
    text.type = kStrokeText;
    text.text = "Fix this";
    text.points = {{0.5f, 0.5f, 1.0f}};
    Stroke empty = text;
    empty.text.clear();
    Stroke pointless = text;
    pointless.points.clear();
    Stroke brush;
    brush.points = {{0.1f, 0.1f, 1.0f}, {0.2f, 0.2f, 1.0f}};
    brush.text = "not a text drawing";
    PictureMapping mapping;
    mapping.w = 800.0f;
    mapping.h = 400.0f;
    const std::vector<TextDrawingBox> boxes = TextDrawingBoxes({brush, text, empty, pointless}, mapping);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_TRUE(boxes[1].valid);
    EXPECT_LT(boxes[1].box[0], boxes[1].box[2]);
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_FALSE(boxes[i].valid) << i;
        EXPECT_EQ(boxes[i].box[2], 0.0f) << i;
    }
}

}  // namespace
