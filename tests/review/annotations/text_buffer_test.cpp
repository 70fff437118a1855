#include "review/annotations/paint_canvas.h"
#include "review/annotations/text_wrap.h"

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
// cut; one longer than the room right of its anchor wraps.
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
        // 66 letters fit between the anchor and the edge's margin.
        {"wider than the room it has", 0.5f, 0.5f, std::string(140, 'a'), 0, {400, 200, 796, 218}},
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

// A long text wraps after the last word that fits before the picture's right
// edge, every word kept; by the edge it wraps at half the picture and moves
// back, rather than stacking single letters.
TEST(TextBufferTest, ALongTextWrapsAtThePicturesRightEdge) {
    const std::string a(50, 'a'), b(50, 'b'), c(50, 'c');
    struct Case {
        const char* what;
        float x;
        std::string text;
        std::vector<std::string> lines;
        PixelBox box;
    } cases[] = {
        {"placed left", 0.1f, a + " " + b + " " + c, {a + " " + b, c}, {80, 200, 686, 212}},
        {"spaces at the break dropped", 0.1f, a + " " + b + "   " + c, {a + " " + b, c}, {80, 200, 686, 212}},
        {"by the right edge",
         0.9f,
         a.substr(0, 40) + " " + b.substr(0, 40),
         {a.substr(0, 40), b.substr(0, 40)},
         {558, 200, 798, 212}},
        {"line feeds kept", 0.1f, "x\n\n" + a + " " + b + " " + c, {"x", "", a + " " + b, c}, {80, 200, 686, 224}},
    };
    for (const Case& k : cases) {
        FakeMeasure measure;
        const Stroke stroke = TextAt(k.x, 0.5f, k.text);  // the lines are views into its text
        const TextDrawingLayout layout = LayOutTextDrawing(stroke, Canvas800x400(), std::ref(measure));
        EXPECT_EQ(std::vector<std::string>(layout.lines.begin(), layout.lines.end()), k.lines) << k.what;
        EXPECT_EQ(layout.outline.box, k.box) << k.what;
    }
}

// A word wider than the room breaks between characters, never inside one,
// and a room too small for a single character still keeps one per line.
TEST(TextBufferTest, AnOverlongWordBreaksBetweenCharacters) {
    const auto bytes = [](std::string_view piece) { return std::pair{6.0f * static_cast<float>(piece.size()), 6.0f}; };
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 40.0f, {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"}},
        {"abc", 1.0f, {"a", "b", "c"}},
        {"ab cdefgh", 24.0f, {"ab", "cdef", "gh"}},
        {"", 24.0f, {""}},
    };
    for (const Case& c : cases) {
        const WrappedText wrapped = WrapTextLines(c.text, c.width, bytes);
        EXPECT_EQ(std::vector<std::string>(wrapped.lines.begin(), wrapped.lines.end()), c.lines) << c.text;
        ASSERT_EQ(wrapped.sizes.size(), wrapped.lines.size());
    }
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
