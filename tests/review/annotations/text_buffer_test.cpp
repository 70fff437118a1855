#include "review/annotations/paint_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
        {"ab\xC3\xA9", 4, "ab"},                // é would need bytes 3 and 4
        {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},  // € fits exactly before the end
        {"a\xE2\x82\xAC", 4, "a"},
        {"\xF0\x9F\x8E\xAC"
         "x",
         5, "\xF0\x9F\x8E\xAC"},  // a 4-byte character then one more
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

// Each character 10 pixels wide at size 10 (scaled with the size), each line
// as tall as the size; remembers what was measured.
struct FakeMeasure {
    std::vector<std::string> seen;
    std::pair<float, float> operator()(std::string_view line, float size) {
        seen.emplace_back(line);
        return {static_cast<float>(line.size()) * size, size};
    }
};

Stroke TextAt(float x, float y, std::string text, int32_t alignment = 0) {
    Stroke stroke;
    stroke.type = kStrokeText;
    stroke.text = std::move(text);
    stroke.points = {{x, y, 1.0f}};
    stroke.size = 2.0f;  // 3 x 2 = 6 pixel font on an 800-pixel side
    stroke.alignment = alignment;
    return stroke;
}

PictureMapping Canvas800x400() {
    PictureMapping mapping;
    mapping.w = 800.0f;
    mapping.h = 400.0f;
    return mapping;
}

// Only a text drawing with a point and a text gets a box the marquee can meet.
TEST(TextBufferTest, TextDrawingBoxesAreValidOnlyForTextDrawingsWithText) {
    const Stroke text = TextAt(0.5f, 0.5f, "Fix this");
    Stroke empty = text;
    empty.text.clear();
    Stroke pointless = text;
    pointless.points.clear();
    Stroke brush;
    brush.points = {{0.1f, 0.1f, 1.0f}, {0.2f, 0.2f, 1.0f}};
    brush.text = "not a text drawing";
    FakeMeasure measure;
    for (const Stroke& stroke : {brush, empty, pointless}) {
        const TextDrawingLayout layout = LayOutTextDrawing(stroke, Canvas800x400(), std::ref(measure));
        EXPECT_FALSE(layout.outline.valid);
        EXPECT_EQ(layout.outline.box, (PixelBox{0.0f, 0.0f, 0.0f, 0.0f}));
    }
    EXPECT_TRUE(measure.seen.empty());
    EXPECT_TRUE(LayOutTextDrawing(text, Canvas800x400(), std::ref(measure)).outline.valid);
    // Without a user interface to measure in, no stroke has a box.
    const std::vector<TextScreenBox> boxes = TextDrawingBoxes({brush, text}, Canvas800x400());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[1].valid);
}

// Lines split at line feeds (an empty one measured as a blank); the block is
// the widest line wide, the lines' heights tall, shifted by its alignment.
TEST(TextBufferTest, TextDrawingBoxSplitsLinesAndShiftsByAlignment) {
    struct Case {
        std::string text;
        int32_t alignment;
        PixelBox box;
        std::vector<std::string> measured;
    } cases[] = {
        {"ab", 0, {400, 200, 412, 206}, {"ab"}},
        {"a\n", 0, {400, 200, 406, 212}, {"a", " "}},
        {"abcd\nab", 1, {388, 200, 412, 212}, {"abcd", "ab"}},
        {"abcd\nab", 2, {376, 200, 400, 212}, {"abcd", "ab"}},
        {"abcd\nab", 3, {388, 200, 412, 212}, {"abcd", "ab"}},
        {"\n\nabc", 7, {400, 200, 418, 218}, {" ", " ", "abc"}},
    };
    for (const Case& c : cases) {
        FakeMeasure measure;
        const TextDrawingLayout layout =
            LayOutTextDrawing(TextAt(0.5f, 0.5f, c.text, c.alignment), Canvas800x400(), std::ref(measure));
        EXPECT_TRUE(layout.outline.valid) << c.text;
        EXPECT_EQ(layout.outline.box, c.box) << c.text << " aligned " << c.alignment;
        EXPECT_EQ(measure.seen, c.measured) << c.text;
        EXPECT_EQ(layout.font_size, 6.0f);
    }
    // Right-aligned lines end at the anchor, each a line lower than the last.
    FakeMeasure measure;
    const TextDrawingLayout right =
        LayOutTextDrawing(TextAt(0.5f, 0.5f, "abcd\nab", 2), Canvas800x400(), std::ref(measure));
    ASSERT_EQ(right.line_starts.size(), 2u);
    EXPECT_EQ(right.line_starts[0].x, 376.0f);
    EXPECT_EQ(right.line_starts[1].x, 388.0f);
    EXPECT_EQ(right.line_starts[1].y, 206.0f);
}

// A text placed by an edge of the picture is moved back onto it, whole and
// with room for its outline (2 pixels at this size), so nothing of it is
// cut; one larger than the picture starts by its corner.
TEST(TextBufferTest, ATextByThePicturesEdgeStaysWhollyOnIt) {
    struct Case {
        const char* what;
        float x, y;
        std::string text;
        int32_t alignment;
        PixelBox box;
    } cases[] = {
        {"by the right edge", 0.99f, 0.5f, "abcd", 0, {774, 200, 798, 206}},
        {"by the foot", 0.5f, 0.99f, "ab\nab", 0, {400, 386, 412, 398}},
        {"right-aligned by the left edge", 0.01f, 0.5f, "abcd", 2, {2, 200, 26, 206}},
        {"centred in the bottom right corner", 1.0f, 1.0f, "abcd", 1, {774, 392, 798, 398}},
        {"wider than the picture", 0.5f, 0.5f, std::string(140, 'a'), 0, {2, 200, 842, 206}},
    };
    for (const Case& c : cases) {
        FakeMeasure measure;
        const TextDrawingLayout layout =
            LayOutTextDrawing(TextAt(c.x, c.y, c.text, c.alignment), Canvas800x400(), std::ref(measure));
        EXPECT_EQ(layout.outline.box, c.box) << c.what;
        ASSERT_FALSE(layout.line_starts.empty());
        EXPECT_EQ(layout.line_starts.front().x, c.box[0]) << c.what;
        EXPECT_EQ(layout.line_starts.front().y, c.box[1]) << c.what;
    }
    // On a picture that does not start at the screen's corner, its own edges.
    PictureMapping shown = Canvas800x400();
    shown.x = 100.0f;
    shown.y = 50.0f;
    FakeMeasure measure;
    EXPECT_EQ(LayOutTextDrawing(TextAt(0.99f, 0.99f, "abcd"), shown, std::ref(measure)).outline.box,
              (PixelBox{874, 442, 898, 448}));
}

// A tiny canvas still gets a font of 3 x 0.05 x size, never under 3 pixels.
TEST(TextBufferTest, TextDrawingFontSizeFollowsTheCanvas) {
    FakeMeasure measure;
    PictureMapping tiny;
    tiny.w = 10.0f;
    tiny.h = 8.0f;
    Stroke stroke = TextAt(0.0f, 0.0f, "x");
    stroke.size = 40.0f;
    EXPECT_FLOAT_EQ(LayOutTextDrawing(stroke, tiny, std::ref(measure)).font_size, 6.0f);
    stroke.size = 4.0f;
    EXPECT_FLOAT_EQ(LayOutTextDrawing(stroke, tiny, std::ref(measure)).font_size, 3.0f);
    PictureMapping large = Canvas800x400();
    large.w = 1600.0f;
    EXPECT_FLOAT_EQ(LayOutTextDrawing(stroke, large, std::ref(measure)).font_size, 24.0f);
}

}  // namespace
