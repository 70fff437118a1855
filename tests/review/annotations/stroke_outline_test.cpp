#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "review/annotations/stroke_outline.h"

namespace {

const PictureMapping kPicture{0.0f, 0.0f, 800.0f, 600.0f, false, false, 0};

TEST(AppendSegmentSamples, PointsAfterTheStartAtMostTheSpacingApart) {
    struct SegmentCase {
        const char* what;
        PixelPoint to;
        float spacing;
        std::size_t points;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const SegmentCase cases[] = {
        {"length 10, spacing 2", {6.0f, 8.0f}, 2.0f, 5},
        {"spacing below 0.5 counts as 0.5", {6.0f, 8.0f}, 0.1f, 20},
        {"NaN spacing counts as 0.5", {6.0f, 8.0f}, nan, 20},
        {"zero length", {0.0f, 0.0f}, 2.0f, 1},
        {"very long", {1.0e6f, 0.0f}, 1.0f, 4096},
        {"infinitely long", {inf, 0.0f}, 1.0f, 1},
        {"a NaN end", {nan, 1.0f}, 1.0f, 1},
        {"beyond the int range", {3.0e9f, 0.0f}, 0.5f, 1},
    };
    for (const SegmentCase& c : cases) {
        std::vector<PixelPoint> points{{-1.0f, -1.0f}};
        AppendSegmentSamples(points, {0.0f, 0.0f}, c.to, c.spacing);
        ASSERT_EQ(points.size(), c.points + 1) << c.what;
        EXPECT_EQ(points.front().x, -1.0f) << "what was there stays";
        if (std::isfinite(c.to.x)) {
            EXPECT_EQ(points.back().x, c.to.x) << c.what;
            EXPECT_EQ(points.back().y, c.to.y) << c.what;
        }
    }
    std::vector<PixelPoint> points;
    AppendSegmentSamples(points, {0.0f, 0.0f}, {6.0f, 8.0f}, 2.0f);
    EXPECT_FLOAT_EQ(points[0].x, 1.2f);
    EXPECT_FLOAT_EQ(points[0].y, 1.6f);
}

Stroke Drawing(StrokeKind type, std::vector<StrokePoint> points, int32_t shape = 0) {
    Stroke stroke;
    stroke.type = type;
    stroke.shape_type = shape;
    stroke.size = 4.0f;
    stroke.points = std::move(points);
    return stroke;
}

// A brush across the middle (two stored points only), a square on the left,
// a circle on the right and a text box at the top.
class MarqueeAndLasso : public ::testing::Test {
protected:
    MarqueeAndLasso() {
        strokes_ = {Drawing(kStrokeBrush, {{0.1f, 0.5f, 1.0f}, {0.9f, 0.5f, 1.0f}}),
                    Drawing(kStrokeShape, {{0.05f, 0.1f, 1.0f}, {0.2f, 0.3f, 1.0f}}, 0),
                    Drawing(kStrokeShape, {{0.6f, 0.1f, 1.0f}, {0.9f, 0.5f, 1.0f}}, 1),
                    Drawing(kStrokeText, {{0.4f, 0.05f, 1.0f}})};
        text_box_ = {320.0f, 30.0f, 400.0f, 60.0f};
        boxes_ = {nullptr, nullptr, nullptr, &text_box_};
    }
    std::vector<Stroke> strokes_;
    PixelBox text_box_{};
    std::vector<const PixelBox*> boxes_;
};

TEST_F(MarqueeAndLasso, ARectangleTakesTheDrawingsWhoseOutlineItTouches) {
    // Between the brush's two stored points: its outline is sampled along the segment.
    EXPECT_EQ(StrokesInRect(strokes_, kPicture, boxes_, {380.0f, 290.0f, 420.0f, 310.0f}), std::vector<int32_t>({0}));
    // Inside the square but clear of its edges: nothing.
    EXPECT_TRUE(StrokesInRect(strokes_, kPicture, boxes_, {90.0f, 110.0f, 110.0f, 130.0f}).empty());
    // Over the square's top-left corner and the text box.
    EXPECT_EQ(StrokesInRect(strokes_, kPicture, boxes_, {30.0f, 40.0f, 360.0f, 70.0f}), std::vector<int32_t>({1, 3}));
    // A text drawing without a box is never taken.
    boxes_[3] = nullptr;
    EXPECT_TRUE(StrokesInRect(strokes_, kPicture, boxes_, {330.0f, 35.0f, 390.0f, 55.0f}).empty());
}

TEST_F(MarqueeAndLasso, ALassoCountsOnlyOutlineSamplesInsideIt) {
    // Around the circle's centre, well inside its outline: not taken.
    const PixelPoint centre{600.0f, 180.0f};
    std::vector<PixelPoint> small;
    for (int i = 0; i < 12; ++i)
        small.push_back({centre.x + 30.0f * std::cos(i * 0.5236f), centre.y + 30.0f * std::sin(i * 0.5236f)});
    EXPECT_TRUE(StrokesInLasso(strokes_, kPicture, boxes_, small).empty());
    // A concave lasso (a U) whose arms reach the square's and the circle's tops
    // while its empty middle lies over the text box.
    const std::vector<PixelPoint> u_shape = {{20.0f, 40.0f},  {200.0f, 40.0f}, {200.0f, 250.0f}, {600.0f, 250.0f},
                                             {600.0f, 40.0f}, {780.0f, 40.0f}, {780.0f, 280.0f}, {20.0f, 280.0f}};
    EXPECT_EQ(StrokesInLasso(strokes_, kPicture, boxes_, u_shape), std::vector<int32_t>({1, 2}));
    EXPECT_TRUE(StrokesInLasso(strokes_, kPicture, boxes_, {{0.0f, 0.0f}, {800.0f, 600.0f}}).empty())
        << "fewer than three corners";
}

}  // namespace
