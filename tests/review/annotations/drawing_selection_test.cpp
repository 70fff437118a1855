#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "review/annotations/drawing_selection.h"

namespace {

TEST(SelectionTurn, TurnsAboutThePivotAsSeenOnScreenAndLeavesOthersAlone) {
    Stroke line;
    line.points = {{0.6f, 0.5f, 1.0f}, {0.7f, 0.5f, 0.4f}};
    std::vector<Stroke> strokes = {line, line};
    // A quarter turn on a picture twice as wide as high: 20 pixels right of
    // the pivot become 20 pixels below it, 0.2 of the height.
    RotateStrokes(strokes, {0}, {0.5f, 0.5f, 1.0f}, 1.5707964f, 200.0f, 100.0f);
    EXPECT_NEAR(strokes[0].points[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(strokes[0].points[0].y, 0.7f, 1e-5f);
    EXPECT_NEAR(strokes[0].points[1].y, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(strokes[0].points[1].pressure, 0.4f) << "pressure rides along";
    EXPECT_EQ(strokes[1], line) << "not selected";
    // Index out of range and an angle that is not a number change nothing.
    const std::vector<Stroke> kept = strokes;
    RotateStrokes(strokes, {5}, {0.5f, 0.5f, 1.0f}, 1.0f, 200.0f, 100.0f);
    RotateStrokes(strokes, {0}, {0.5f, 0.5f, 1.0f}, std::nanf(""), 200.0f, 100.0f);
    EXPECT_EQ(strokes, kept);
}

}  // namespace
