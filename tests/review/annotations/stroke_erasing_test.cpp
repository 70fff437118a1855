#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/annotations/paint_settings.h"
#include "review/annotations/stroke_erasing.h"

namespace {

Stroke Line(int32_t type, std::vector<StrokePoint> points, std::string text = {}) {
    Stroke stroke;
    stroke.type = type;
    stroke.points = std::move(points);
    stroke.text = std::move(text);
    return stroke;
}

// An 800 x 800 picture and size 20: the eraser reaches 10 pixels, 0.0125 of the side.
EraserTouch At(float u, float v) {
    EraserTouch touch;
    touch.u = u;
    touch.v = v;
    touch.w = 800.0f;
    touch.h = 800.0f;
    touch.size = 20.0f;
    return touch;
}

TEST(Eraser, TouchesWhatLiesWithinItsReachOfTheStoredPoints) {
    const Stroke brush = Line(kStrokeBrush, {{0.1f, 0.5f}, {0.9f, 0.5f}});
    // The arrow is erased through the line from its first to its last point, not its head.
    const Stroke arrow = Line(kStrokeArrow, {{0.5f, 0.1f}, {0.5f, 0.3f}});
    const Stroke dot = Line(kStrokeBrush, {{0.2f, 0.2f}});
    struct Case {
        const Stroke* stroke;
        float u, v;
        bool touched;
    };
    for (const Case& c : {Case{&brush, 0.5f, 0.51f, true},    // 8 pixels off the middle of a segment
                          Case{&brush, 0.5f, 0.515f, false},  // 12 pixels off
                          Case{&brush, 0.95f, 0.5f, false},   // past its end
                          Case{&arrow, 0.505f, 0.2f, true}, Case{&arrow, 0.5f, 0.32f, false},
                          Case{&dot, 0.21f, 0.2f, true}, Case{&dot, 0.22f, 0.2f, false}}) {
        EXPECT_EQ(EraserHits(*c.stroke, At(c.u, c.v)), c.touched) << c.u << "," << c.v;
    }
    EXPECT_FALSE(EraserHits(Line(kStrokeBrush, {}), At(0.0f, 0.0f))) << "a stroke without points";

    // A pen pressed lightly narrows the eraser to 0.3 of its reach.
    EraserTouch light = At(0.5f, 0.51f);
    light.pen_factor = 0.3f;
    EXPECT_NEAR(EraserRadius(light), 0.3f * EraserRadius(At(0.5f, 0.51f)), 1e-6f);
    EXPECT_FALSE(EraserHits(brush, light));
}

TEST(Eraser, TextIsTouchedThroughItsLaidOutBoxAndItsAlignment) {
    Stroke text = Line(kStrokeText, {{0.5f, 0.5f}}, "Note");
    EraserTouch touch = At(0.55f, 0.52f);
    EXPECT_FALSE(EraserHits(text, touch)) << "no layout: never touched";
    touch.text_extent = [](const Stroke&) { return std::pair{80.0f, 20.0f}; };  // 0.1 by 0.025
    EXPECT_TRUE(EraserHits(text, touch));
    text.alignment = 2;  // right-aligned: the box ends at the anchor
    EXPECT_FALSE(EraserHits(text, touch));
    touch.u = 0.45f;
    EXPECT_TRUE(EraserHits(text, touch));
}

TEST(Eraser, OneGestureIsOneUndoStepAndAMissChangesNothing) {
    FrameAnnotations frame;
    frame.strokes = {Line(kStrokeBrush, {{0.1f, 0.5f}, {0.9f, 0.5f}}), Line(kStrokeBrush, {{0.1f, 0.1f}}),
                     Line(kStrokeBrush, {{0.5f, 0.1f}, {0.5f, 0.9f}})};
    frame.redo = {{}};
    EXPECT_EQ(EraseFrameStrokes(frame, At(0.1f, 0.9f), true), 0);
    EXPECT_TRUE(frame.undo.empty());
    EXPECT_EQ(frame.redo.size(), 1u) << "a miss keeps the redo list";

    // The two crossing lines go together; the dot stays.
    const std::vector<Stroke> before = frame.strokes;
    EXPECT_EQ(EraseFrameStrokes(frame, At(0.5f, 0.5f), true), 2);
    ASSERT_EQ(frame.strokes.size(), 1u);
    EXPECT_EQ(frame.strokes[0].points.size(), 1u);
    ASSERT_EQ(frame.undo.size(), 1u);
    EXPECT_EQ(frame.undo[0], before);
    EXPECT_TRUE(frame.redo.empty());
    EXPECT_EQ(EraseFrameStrokes(frame, At(0.1f, 0.1f), false), 1) << "the same gesture goes on";
    EXPECT_EQ(frame.undo.size(), 1u);
}

}  // namespace
