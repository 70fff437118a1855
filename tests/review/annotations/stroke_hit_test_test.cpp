#include "review/annotations/stroke_hit_test.h"

#include <gtest/gtest.h>

namespace {

Stroke LineThrough(std::vector<StrokePoint> points) {
    Stroke stroke;
    stroke.points = std::move(points);
    return stroke;
}

Stroke TextAt(float x, float y, int32_t alignment) {
    Stroke stroke = LineThrough({{x, y}});
    stroke.type = kStrokeText;
    stroke.text = "note";
    stroke.size = 30.0f;
    stroke.alignment = alignment;
    return stroke;
}

// 80 x 20 px whatever the font size: on an 800 x 400 picture a box 0.1 wide and 0.05 high.
std::pair<float, float> FixedText(const std::string&, float) { return {80.0f, 20.0f}; }

TEST(StrokeHitTest, PointsAndSegmentsHitWithinTheReach) {
    // 800 x 400 with brush 20: the reach is 0.0125 of the picture.
    struct Case {
        const char* name;
        Stroke stroke;
        float x, y;
        bool hit;
    } const cases[] = {
        {"no points", LineThrough({}), 0.5f, 0.5f, false},
        {"one point, near", LineThrough({{0.5f, 0.5f}}), 0.51f, 0.5f, true},
        {"one point, beyond", LineThrough({{0.5f, 0.5f}}), 0.52f, 0.5f, false},
        {"segment, beside", LineThrough({{0.1f, 0.1f}, {0.9f, 0.1f}}), 0.5f, 0.11f, true},
        {"segment, too far", LineThrough({{0.1f, 0.1f}, {0.9f, 0.1f}}), 0.5f, 0.12f, false},
        {"past the end, near", LineThrough({{0.1f, 0.1f}, {0.9f, 0.1f}}), 0.91f, 0.1f, true},
        {"past the end, far", LineThrough({{0.1f, 0.1f}, {0.9f, 0.1f}}), 0.95f, 0.1f, false},
        {"second segment", LineThrough({{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.9f}}), 0.505f, 0.7f, true},
        {"zero-length segment", LineThrough({{0.3f, 0.3f}, {0.3f, 0.3f}}), 0.305f, 0.3f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrokeHitTest(800.0f, 400.0f, c.x, c.y, c.stroke, 20.0f, FixedText), c.hit) << c.name;
}

TEST(StrokeHitTest, TextBoxFollowsTheAlignment) {
    struct Case {
        const char* name;
        int32_t alignment;
        float x;
        bool hit;
    } const cases[] = {
        {"right-aligned, left of its point", 2, 0.45f, true},
        {"right-aligned, right of its point", 2, 0.55f, false},
        {"centred, right of its point", 1, 0.53f, true},
        {"centred, past the half width", 1, 0.57f, false},
        {"left-aligned, left of its point", 0, 0.45f, false},
        {"left-aligned, inside", 0, 0.59f, true},
        {"left-aligned, within the reach past the box", 0, 0.61f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrokeHitTest(800.0f, 400.0f, c.x, 0.52f, TextAt(0.5f, 0.5f, c.alignment), 20.0f, FixedText), c.hit)
            << c.name;
    // Below the box and beyond the reach, and away from the point: a miss.
    EXPECT_FALSE(StrokeHitTest(800.0f, 400.0f, 0.55f, 0.58f, TextAt(0.5f, 0.5f, 0), 20.0f, FixedText));
    // Without a way to measure, a text drawing is tested on its point alone.
    EXPECT_TRUE(StrokeHitTest(800.0f, 400.0f, 0.505f, 0.5f, TextAt(0.5f, 0.5f, 0), 20.0f, nullptr));
    EXPECT_FALSE(StrokeHitTest(800.0f, 400.0f, 0.55f, 0.52f, TextAt(0.5f, 0.5f, 0), 20.0f, nullptr));
}

TEST(StrokeHitTest, TheReachScalesWithThePictureButHasAFloor) {
    // The text is measured at the picture's scale of its font size.
    float measured_at = 0.0f;
    const TextMeasure spy = [&](const std::string&, float size) {
        measured_at = size;
        return std::pair<float, float>{0.0f, 0.0f};
    };
    StrokeHitTest(1600.0f, 900.0f, 0.9f, 0.9f, TextAt(0.1f, 0.1f, 0), 20.0f, spy);
    EXPECT_FLOAT_EQ(measured_at, 60.0f);
    // An 8 x 8 picture keeps a scale of 0.05: the reach is 0.0625 of it, not 0.0125.
    const Stroke dot = LineThrough({{0.5f, 0.5f}});
    EXPECT_TRUE(StrokeHitTest(8.0f, 8.0f, 0.56f, 0.5f, dot, 20.0f, nullptr));
    EXPECT_FALSE(StrokeHitTest(8.0f, 8.0f, 0.57f, 0.5f, dot, 20.0f, nullptr));
    EXPECT_FALSE(StrokeHitTest(0.0f, 0.0f, 0.5f, 0.5f, dot, 20.0f, nullptr));
}

}  // namespace
