/*
 * Covers the set-tool reply and name lookup, then the drawing of strokes into an RGBA screenshot.
 * The drawing test builds a small grey picture in memory, composites a line and a text onto it,
 * and reads single pixels back. Stroke points are fractions of the picture size, so the expected
 * pixels follow from its 100 by 50 extent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/screenshot_drawings.h"
#include "app/loop/paint_layer.h"

namespace {

TEST(SetToolCommand, TheAnswerStaysOneLineWhateverTheToolText) {
    // Quotes, a backslash, control bytes and an invalid UTF-8 byte each need their own treatment
    // before they fit in a one-line JSON string.
    for (const std::string text : {std::string("arrow"), std::string("a\nb\"c\\d"), std::string("\x01\x1f\x7f", 3),
                                   std::string("bad\xff", 4)}) {
        const std::string answer = SetToolAnswer(text);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
        for (char c : answer) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << answer;
        const auto parsed = nlohmann::json::parse(answer, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << answer;
        EXPECT_EQ(parsed["cmd"], "set-tool");
        EXPECT_EQ(answer.rfind(R"({"status":"ok","cmd":"set-tool","tool":)", 0), 0u) << "key order kept";
    }
    EXPECT_EQ(nlohmann::json::parse(SetToolAnswer("a\nb"))["tool"], "a\nb");
}

TEST(SetToolCommand, NamesPickToolsAndShapeKinds) {
    struct Case {
        const char* name;
        int32_t tool, shape;
    };
    // Shape kind is -1 except for tool 3, where rect and square share kind 0 and circle has kind
    // 1.
    for (const Case& c : std::vector<Case>{{"pen", 0, -1}, {"brush", 0, -1}, {"text", 1, -1}, {"arrow", 2, -1},
                                           {"rect", 3, 0}, {"square", 3, 0}, {"circle", 3, 1}, {"laser", 4, -1},
                                           {"eraser", 5, -1}, {"eyedropper", 6, -1}, {"Brush", -1, -1}, {"", -1, -1}}) {
        const ToolChoice choice = ToolOfName(c.name);
        EXPECT_EQ(choice.tool, c.tool) << c.name;
        EXPECT_EQ(choice.shape_kind, c.shape) << c.name;
    }
}

TEST(ScreenshotDrawings, ShapesAndTextAreLaidOverThePictureAsShown) {
    ScreenshotPicture picture;
    picture.width = 100;
    picture.height = 50;
    // Every byte starts at 128, so both added and removed red show up against the background.
    picture.rgba.assign(100 * 50 * 4, 128);
    Stroke line;
    // In pixels the line runs from x 10 to x 30 at y 25, which puts (20, 25) at its middle.
    line.points = {{0.1f, 0.5f, 1.0f}, {0.3f, 0.5f, 1.0f}};
    line.size = 40.0f;
    line.color = {1.0f, 0.0f, 0.0f, 1.0f};
    Stroke text;
    text.type = kStrokeText;
    text.text = "note";
    text.points = {{0.5f, 0.3f, 1.0f}};
    text.size = 30.0f;
    text.color = {0.0f, 0.0f, 1.0f, 1.0f};

    // Copied before the first call, because compositing writes into the picture it is given.
    ScreenshotPicture flipped = picture;
    EXPECT_EQ(CompositeScreenshotDrawings(picture, {line, text}, false, false), 2);
    auto red_at = [](const ScreenshotPicture& shot, int x, int y) { return shot.rgba[(y * shot.width + x) * 4]; };
    EXPECT_EQ(red_at(picture, 20, 25), 255);
    EXPECT_EQ(red_at(picture, 80, 5), 128) << "nothing above the text";
    int inked = 0;  // the text's glyphs, right of and below its anchor
    // The anchor (0.5, 0.3) lands on pixel (50, 15), where the scan starts. Untouched grey fails
    // both colour limits, so only strongly blue pixels count.
    for (int y = 15; y < 50; ++y)
        for (int x = 50; x < 100; ++x) inked += picture.rgba[(y * 100 + x) * 4 + 2] > 200 && red_at(picture, x, y) < 60;
    EXPECT_GT(inked, 20);
    // Mirroring moves the line's span from 10 to 30 over to 70 to 90, so red is now expected
    // around x 80.
    CompositeScreenshotDrawings(flipped, {line}, true, false);
    EXPECT_EQ(red_at(flipped, 80, 25), 255) << "a mirrored view mirrors the drawing with the picture";
}

}  // namespace
