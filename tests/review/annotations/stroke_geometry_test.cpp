/*
 * Checks how stored strokes become widths and meshes in pixels, how input samples become stored
 * points, and how picture fractions map to pixels and back. Stored points are fractions of the
 * picture, while sizes are in plate units, with the plate 800 units wide. The capture tests pass
 * one point list and one CaptureState through successive calls, so the order of calls within them
 * matters; the geometry and mapping checks stand alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "review/annotations/stroke_capture.h"
#include "review/annotations/stroke_geometry.h"

namespace {

// Leaves the type at its default, so the path tests rely on a new Stroke being a brush.
Stroke Brush(std::vector<StrokePoint> points) {
    Stroke stroke;
    stroke.points = std::move(points);
    stroke.size = 10.0f;
    return stroke;
}

// The length is 60 at height 1080, held between 1.5 and 2.5 times the width. Widths 24 and 40 sit
// exactly on those limits; width 10 is cut to 25 and width 50 raised to 75. With no height only
// the lower limit remains, 1.5 * 10 = 15.
TEST(StrokeGeometry, ArrowHeadIsSixtyPixelsOnHdWithinItsWidthLimits) {
    struct Case {
        float width, height, expected;
    };
    for (const Case& c : std::vector<Case>{{24.0f, 1080.0f, 60.0f},
                                           {40.0f, 1080.0f, 60.0f},
                                           {10.0f, 1080.0f, 25.0f},
                                           {50.0f, 1080.0f, 75.0f},
                                           {10.0f, 0.0f, 15.0f}})
        EXPECT_FLOAT_EQ(ArrowHeadLength(c.width, c.height), c.expected) << c.width << " on " << c.height;
}

TEST(StrokeGeometry, WidthsNeverDropBelowAPixel) {
    EXPECT_FLOAT_EQ(StrokeWidthPixels(0.1f, 100.0f, 50.0f), 1.0f);
    // 20 / 800 would be a scale of 0.025; it is raised to 0.05, and 100 * 0.05 gives 5. In the
    // last case 1600 / 800 doubles the width of 10.
    EXPECT_FLOAT_EQ(StrokeWidthPixels(100.0f, 20.0f, 10.0f), 5.0f) << "the plate scale stays at 0.05";
    EXPECT_FLOAT_EQ(StrokeWidthPixels(10.0f, 1600.0f, 900.0f), 20.0f);
}

TEST(StrokeGeometry, BrushPathsStartAndEndOnTheirPointsAndPressureTurnsWidthsOn) {
    const PictureMapping mapping{0.0f, 0.0f, 800.0f, 800.0f, false, false};
    const StrokeMesh two = BuildStrokeMesh(Brush({{0.1f, 0.1f, 1.0f}, {0.2f, 0.1f, 1.0f}}), mapping);
    // Two points make a plain segment with nothing added; from three points on the path is curved
    // and gains samples in between.
    ASSERT_EQ(two.points.size(), 2u);

    const StrokeMesh curve =
        BuildStrokeMesh(Brush({{0.1f, 0.1f, 1.0f}, {0.2f, 0.3f, 1.0f}, {0.4f, 0.1f, 1.0f}}), mapping);
    ASSERT_GT(curve.points.size(), 3u);
    EXPECT_FLOAT_EQ(curve.points.front().x, 80.0f);
    EXPECT_FLOAT_EQ(curve.points.back().x, 320.0f);
    // Empty half widths mean one constant width for the whole path, which is what full pressure at
    // each point gives.
    EXPECT_TRUE(curve.half_widths.empty());

    // A single pressure just below 1 is enough to switch to widths per point, and then there must
    // be exactly one for each point of the sampled path, not of the stored one.
    const StrokeMesh pressed =
        BuildStrokeMesh(Brush({{0.1f, 0.1f, 1.0f}, {0.2f, 0.3f, 0.999f}, {0.4f, 0.1f, 1.0f}}), mapping);
    EXPECT_EQ(pressed.half_widths.size(), pressed.points.size());

    const StrokeMesh dot = BuildStrokeMesh(Brush({{0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f}}), mapping);
    EXPECT_EQ(dot.points.size(), 1u) << "points within 0.001 pixel make one";
}

TEST(StrokeGeometry, CirclesAndArrowsFollowTheMappingAndItsFlips) {
    Stroke circle;
    circle.type = kStrokeShape;
    circle.shape_type = 1;
    circle.points = {{0.2f, 0.5f, 1.0f}, {0.4f, 0.5f, 1.0f}};
    const StrokeMesh round = BuildStrokeMesh(circle, PictureMapping{0.0f, 0.0f, 500.0f, 500.0f, false, false});
    EXPECT_EQ(round.kind, MeshKind::kCircle);
    // The drag from x 100 to x 200 is the diameter, so the centre is 150 and the radius 50.
    EXPECT_FLOAT_EQ(round.center_x, 150.0f);
    EXPECT_FLOAT_EQ(round.radius, 50.0f);
    // The placed mesh also takes in the origin and the flips: the centre fraction 0.3 mirrors to
    // 0.7, which is 350 of 500 pixels, plus the left edge at 10.
    const StrokeMesh flipped = BuildPlacedStrokeMesh(circle, PictureMapping{10.0f, 0.0f, 500.0f, 500.0f, true, false});
    EXPECT_FLOAT_EQ(flipped.center_x, 10.0f + 350.0f);

    Stroke arrow;
    arrow.type = kStrokeArrow;
    arrow.size = 40.0f;
    arrow.points = {{0.5f, 0.5f, 1.0f}, {0.52f, 0.5f, 1.0f}};  // 16 pixels, shorter than the 40-pixel width
    const StrokeMesh stub = BuildStrokeMesh(arrow, PictureMapping{0.0f, 0.0f, 800.0f, 800.0f, false, false});
    EXPECT_EQ(stub.kind, MeshKind::kArrow);
    // At width 40 the head is at least 60 pixels long, more than the 16 pixels dragged, so no
    // length is left for a shaft.
    EXPECT_TRUE(stub.points.empty()) << "a head and no shaft";
}

TEST(StrokeCapture, PlatePointsAndSmoothingStartWithTheThirdSample) {
    // The longer side maps to 800 units and the other keeps the proportion: 1080 * 800 / 1920 =
    // 450.
    const PixelPoint plate = ToPlatePoint(1.0f, 1.0f, 1920.0f, 1080.0f);
    EXPECT_FLOAT_EQ(plate.x, 800.0f);
    EXPECT_FLOAT_EQ(plate.y, 450.0f);
    const StrokePoint back = FromPlatePoint(plate, 1920.0f, 1080.0f, 1.0f);
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_FLOAT_EQ(back.y, 1.0f);

    std::vector<StrokePoint> points;
    // Carries what smoothing needs from one sample to the next, so a stroke must keep the same
    // state throughout. The pressure of -1 passed below marks input without a pen.
    CaptureState state;
    AppendStrokePoint(points, state, 0.1f, 0.1f, 5.0f, 800.0f, 800.0f, -1.0f);
    AppendStrokePoint(points, state, 0.2f, 0.1f, 5.0f, 800.0f, 800.0f, -1.0f);
    ASSERT_EQ(points.size(), 2u) << "the first two samples are stored raw";
    AppendStrokePoint(points, state, 0.2f, 0.3f, 5.0f, 800.0f, 800.0f, -1.0f);
    EXPECT_GT(points.size(), 3u);
    EXPECT_FLOAT_EQ(points.back().y, 0.3f) << "the newest raw sample ends the stroke";
    for (const StrokePoint& point : points) EXPECT_EQ(point.pressure, 1.0f) << "mouse input keeps full pressure";

    // The test is in pixels, not fractions: on 1000 pixels these moves are 0.4 and 0.6, and only
    // the second counts.
    EXPECT_FALSE(MovedEnough({0.5f, 0.5f, 1.0f}, 0.5004f, 0.5f, 1000.0f, 1000.0f));
    EXPECT_TRUE(MovedEnough({0.5f, 0.5f, 1.0f}, 0.5006f, 0.5f, 1000.0f, 1000.0f));
}

TEST(StrokeCapture, ShiftMakesSquaresSquareAndSnapsArrowsToEighthTurns) {
    const StrokePoint first{0.1f, 0.1f, 1.0f};
    const float w = 1000.0f, h = 500.0f;
    // The drag is 100 pixels across but 0.08 * 500 = 40 down. The longer side wins, and since the
    // picture isn't square, equal sides in pixels need different fractions: 0.1 across and 0.2
    // down.
    const StrokePoint square = ConstrainShapeEndPoint(kStrokeShape, 0, first, 0.2f, 0.18f, w, h, true);
    EXPECT_NEAR((square.x - first.x) * w, 100.0f, 1e-3f);
    EXPECT_NEAR((square.y - first.y) * h, 100.0f, 1e-3f);
    const StrokePoint circle = ConstrainShapeEndPoint(kStrokeShape, 1, first, 0.2f, 0.18f, w, h, true);
    // A circle's two points are the ends of its diameter, so there is nothing to square and the
    // end stays where it was dragged.
    EXPECT_FLOAT_EQ(circle.y, 0.18f);

    // Drags 100 pixels at the given angle and returns the angle of the constrained end. The factor
    // w / h makes up for the shorter height, so that the angle is true in pixels. Snapping goes to
    // multiples of 45 degrees and switches halfway, at 22.5, so 30 goes up and 20 goes down.
    auto arrow_at = [&](float degrees) {
        const float radians = degrees * 3.14159265f / 180.0f;
        const StrokePoint end = ConstrainShapeEndPoint(kStrokeArrow, 0, first, first.x + 0.1f * std::cos(radians),
                                                       first.y + 0.1f * w / h * std::sin(radians), w, h, true);
        return std::atan2((end.y - first.y) * h, (end.x - first.x) * w) * 180.0f / 3.14159265f;
    };
    EXPECT_NEAR(arrow_at(30.0f), 45.0f, 1e-3f);
    EXPECT_NEAR(arrow_at(20.0f), 0.0f, 1e-3f);
    // The last argument is whether the constraint is on; without it the end point passes through
    // unchanged.
    EXPECT_FLOAT_EQ(ConstrainShapeEndPoint(kStrokeArrow, 0, first, 0.3f, 0.4f, w, h, false).x, 0.3f);
}

TEST(StrokeCapture, ShiftDragsAStraightSegmentFromTheLastPoint) {
    std::vector<StrokePoint> points;
    CaptureState state;
    AppendStrokePoint(points, state, 0.1f, 0.1f, 5.0f, 800.0f, 800.0f, -1.0f);
    // The first update adds the segment's end and the next one moves it, so dragging on doesn't
    // pile up points.
    UpdateShapeEndPoint(points, state, 0.3f, 0.3f, -1.0f);
    UpdateShapeEndPoint(points, state, 0.4f, 0.2f, -1.0f);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points.back().x, 0.4f);
    // Letting Shift go continues freehand from that point.
    AppendStrokePoint(points, state, 0.5f, 0.2f, 5.0f, 800.0f, 800.0f, -1.0f);
    // Exactly three: the sample after a straight segment is stored as one point, whereas a third
    // freehand sample also brings smoothed points with it.
    EXPECT_EQ(points.size(), 3u);
    // No pressure still counts as 0.1, so the lightest pen touch keeps some width.
    EXPECT_FLOAT_EQ(PressureFromPen(0.0f), 0.1f);
    EXPECT_FLOAT_EQ(PressureFromPen(1.0f), 1.0f);
}

}  // namespace

namespace {

// An uneven point in a box that isn't square makes swapped axes or a missed mirroring show up;
// with a point at the middle they would cancel out.
TEST(PictureMappingTurns, PixelsAndPictureFractionsRoundTripUnderEveryTurnAndFlip) {
    for (int32_t rotation = 0; rotation < 4; ++rotation)
        for (const bool flip : {false, true}) {
            const PictureMapping mapping{10.0f, 20.0f, 300.0f, 200.0f, flip, false, rotation};
            const PixelPoint p = MapToPixels(mapping, 0.2f, 0.7f);
            const StrokePoint back = MapToPicture(mapping, p.x, p.y);
            EXPECT_NEAR(back.x, 0.2f, 1e-5f) << rotation << flip;
            EXPECT_NEAR(back.y, 0.7f, 1e-5f) << rotation << flip;
        }
    // A quarter turn clockwise puts the picture's top-left corner at the top right.
    const PixelPoint corner = MapToPixels(PictureMapping{0.0f, 0.0f, 200.0f, 300.0f, false, false, 1}, 0.0f, 0.0f);
    // The box has the size the picture takes up after the turn, so its right edge is at 200, not
    // 300.
    EXPECT_FLOAT_EQ(corner.x, 200.0f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    // A box of no width or height puts the point at its middle; flips mirror it.
    const PixelPoint flat = PictureFractionOfPoint(50.0f, 30.0f, 10.0f, 20.0f, 0.0f, 40.0f, false, true);
    EXPECT_FLOAT_EQ(flat.x, 0.5f);
    // (30 - 20) / 40 is 0.25 from the top, which the vertical flip turns into 0.75.
    EXPECT_FLOAT_EQ(flat.y, 0.75f);
}

}  // namespace
