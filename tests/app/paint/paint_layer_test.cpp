/*
 * Burns strokes into small RGBA pictures and reads single bytes back, lists the strokes a frame
 * shows, and checks which stacking orders of windows are accepted for the paint bar. The pictures
 * are plain buffers and the window orders plain number lists, so no window is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/review_export/screenshot_drawings.h"
#include "app/paint/paint_layer.h"

namespace {

TEST(ScreenshotDrawings, ShapesAndTextAreLaidOverThePictureAsShown) {
    ScreenshotPicture picture;
    picture.width = 100;
    picture.height = 50;
    picture.rgba.assign(100 * 50 * 4, 128);
    Stroke line;
    // Points are fractions of the picture: x runs from 10 to 30 and y is 25, so the pixel at (20,
    // 25) lies in the middle of the line.
    line.points = {{0.1f, 0.5f, 1.0f}, {0.3f, 0.5f, 1.0f}};
    line.size = 40.0f;
    line.color = {1.0f, 0.0f, 0.0f, 1.0f};
    Stroke text;
    text.type = kStrokeText;
    text.text = "note";
    text.points = {{0.5f, 0.3f, 1.0f}};
    text.size = 30.0f;
    text.color = {0.0f, 0.0f, 1.0f, 1.0f};

    // Copied before anything is burned in, so the mirrored check further down starts from plain
    // grey.
    ScreenshotPicture flipped = picture;
    EXPECT_EQ(BurnFrameDrawings(picture, {line, text}, {}), 2);
    auto red_at = [](const ScreenshotPicture& shot, int x, int y) { return shot.rgba[(y * shot.width + x) * 4]; };
    EXPECT_EQ(red_at(picture, 20, 25), 255);
    EXPECT_EQ(red_at(picture, 80, 5), 128) << "nothing above the text";
    int inked = 0;  // the text's glyphs, right of and below its anchor
    // The loops start at the text's anchor, (50, 15). A pixel counts when its blue is above 200
    // and its red below 60; the grey background, 128 in both, fails each test.
    for (int y = 15; y < 50; ++y)
        for (int x = 50; x < 100; ++x) inked += picture.rgba[(y * 100 + x) * 4 + 2] > 200 && red_at(picture, x, y) < 60;
    EXPECT_GT(inked, 8);  // the glyphs, less their shadow outline
    // Mirroring left to right moves the line's middle from x = 20 to about x = 80.
    BurnFrameDrawings(flipped, {line}, PictureOrientation{true, false, 0});
    EXPECT_EQ(red_at(flipped, 80, 25), 255) << "a mirrored view mirrors the drawing with the picture";
}

TEST(ScreenshotDrawings, HeldStrokesShowOnTheFollowingFramesUnderTheFramesOwn) {
    Stroke held;
    held.points = {{0.5f, 0.5f, 1.0f}};
    // A hold of 3 counts the stroke's own frame: drawn on 10, it shows on 10, 11 and 12 and is
    // gone on 13.
    held.hold = 3;
    held.size = 1.0f;
    Stroke far;
    far.points = held.points;
    far.hold = 5000;
    far.size = 2.0f;
    Stroke own;
    own.points = held.points;
    own.size = 3.0f;
    std::unordered_map<int32_t, FrameAnnotations> drawings;
    drawings[10].strokes = {held, far};
    drawings[12].strokes = {own};
    // The sizes 1, 2 and 3 serve as names for the held, far and own strokes, so the returned list
    // shows both which are drawn and in what order.
    auto sizes = [&](int32_t frame) {
        std::vector<float> out;
        for (const Stroke& stroke : StrokesShownOnFrame(drawings, frame)) out.push_back(stroke.size);
        return out;
    };
    EXPECT_EQ(sizes(10), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(sizes(12), (std::vector<float>{1.0f, 2.0f, 3.0f})) << "held under the frame's own";
    EXPECT_EQ(sizes(13), (std::vector<float>{2.0f}));
    // The hold of 5000 is cut short: from frame 10 the stroke reaches 1008 and no further.
    EXPECT_EQ(sizes(1008), (std::vector<float>{2.0f})) << "998 frames past is the last";
    EXPECT_TRUE(sizes(1009).empty());
    EXPECT_TRUE(sizes(9).empty());
}

TEST(ScreenshotDrawings, AShortPictureIsLeftAsItIs) {
    ScreenshotPicture picture;
    picture.width = 10;
    picture.height = 10;
    // One byte less than the 400 that 10 x 10 RGBA needs. The line would cross the middle, well
    // inside the buffer, yet nothing is drawn and the count is 0.
    picture.rgba.assign(10 * 10 * 4 - 1, 7);
    Stroke line;
    line.points = {{0.1f, 0.5f, 1.0f}, {0.9f, 0.5f, 1.0f}};
    EXPECT_EQ(BurnFrameDrawings(picture, {line}, {}), 0);
    EXPECT_TRUE(std::all_of(picture.rgba.begin(), picture.rgba.end(), [](uint8_t v) { return v == 7; }));
}

}  // namespace

#include "app/paint/paint_bar_report.h"

namespace {

// 0 ordinary, 1 the picture, 2 the paint bar, back to front.
TEST(PaintBarOrder, TheBarMustLieInFrontOfThePictureWithNoOrdinaryWindowBetween) {
    struct Case {
        std::vector<int32_t> kinds;
        bool holds;
    };
    const std::vector<Case> cases = {
        {{}, true},         {{0, 1, 0}, true},     // no bar
        {{0, 1, 2}, true},  {{1, 2, 0}, true},     // a window in front of the bar is no matter
        {{2, 1}, false},                           // behind the picture
        {{1, 0, 2}, false},                        // a panel between them
        {{0, 2}, false},                           // no picture: an ordinary window before the bar
        {{2}, true},        {{1, 2, 1, 2}, true},  // the last of each counts
    };
    // Going back from the last bar, a picture must come before any ordinary window. In 1, 0, 2 the
    // 0 is met first, so the order fails; in 0, 1, 2 the picture is.
    for (const Case& c : cases) EXPECT_EQ(PaintBarOrderHolds(c.kinds), c.holds) << ::testing::PrintToString(c.kinds);
}

}  // namespace
