/*
 * Rasterises strokes into coverage masks on an 800-pixel square picture and probes single pixels
 * of the result. Most tests go the whole way, from MakeStroke through RasterizeStrokeCoverage to
 * CoverageAt; the others call the segment, triangle, mask and compositing steps directly on masks
 * made by hand. The tests share only constants, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "review/annotations/stroke_coverage.h"

namespace {

// A square 800-pixel picture: one plate unit is one pixel.
const PictureMapping kPlate{0.0f, 0.0f, 800.0f, 800.0f, false, false};
// A default rectangle stands for no clipping: a stroke rasterised with it still gets its whole
// mask.
const PixelRect kNoClip{};

// On kPlate the size is the width in pixels, so the default of 10 puts the outline 5 pixels from
// the path.
Stroke MakeStroke(int32_t type, std::vector<StrokePoint> points, float size = 10.0f) {
    Stroke stroke;
    stroke.type = type;
    stroke.points = std::move(points);
    stroke.size = size;
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    return stroke;
}

// Takes picture pixels and subtracts the mask's origin to index its rows. Pixels outside the mask
// read as 0, so tests can probe past a tightly cut box, but a 0 alone doesn't show that the pixel
// was inside the mask.
float CoverageAt(const CoverageMask& mask, int x, int y) {
    if (x < mask.x || y < mask.y || x >= mask.x + mask.w || y >= mask.y + mask.h) return 0.0f;
    return mask.values[static_cast<std::size_t>(y - mask.y) * mask.w + (x - mask.x)];
}

TEST(StrokeCoverage, ADotHasAOnePixelEdgeAndSoftnessFadesItInward) {
    // Pixel centres at 400.5: the dot's centre is a pixel centre.
    const Stroke dot = MakeStroke(kStrokeBrush, {{400.5f / 800.0f, 400.5f / 800.0f, 1.0f}});
    const CoverageMask mask = RasterizeStrokeCoverage(dot, kPlate, kNoClip);
    EXPECT_FLOAT_EQ(CoverageAt(mask, 400, 400), 1.0f);
    EXPECT_FLOAT_EQ(CoverageAt(mask, 404, 400), 1.0f) << "4 pixels out: inside radius 4.5";
    // Distance 5 equals the radius, and the edge ramp runs from full at 4.5 to nothing at 5.5, so
    // the middle of it reads half. The tolerance leaves room for rounding in 400.5 / 800.
    EXPECT_NEAR(CoverageAt(mask, 405, 400), 0.5f, 1e-4f) << "on the outline";
    EXPECT_FLOAT_EQ(CoverageAt(mask, 406, 400), 0.0f);

    Stroke soft = dot;
    soft.feather = 1.0f;
    const CoverageMask faded = RasterizeStrokeCoverage(soft, kPlate, kNoClip);
    EXPECT_FLOAT_EQ(CoverageAt(faded, 400, 400), 1.0f);
    // Loose bounds pin that coverage has begun to fade 2 pixels out without fixing the exact
    // curve.
    EXPECT_GT(CoverageAt(faded, 402, 400), 0.2f);
    EXPECT_LT(CoverageAt(faded, 402, 400), 0.9f);
    EXPECT_FLOAT_EQ(CoverageAt(faded, 406, 400), 0.0f) << "softness never widens the stroke";
}

TEST(StrokeCoverage, ATaperedSegmentNarrowsFromOneEndToTheOther) {
    // Radius 4 at (0,0) to 0 at (10,0): half way along the radius is 2.
    struct Case {
        PixelPoint p;
        float distance;
        const char* where;
    };
    const Case cases[] = {
        {{5, 0}, 2.0f, "on the axis half way"},  {{5, 2}, 0.0f, "on the edge half way"},
        {{-3, 0}, 1.0f, "beyond the wide end"},  {{13, 0}, -3.0f, "beyond the narrow end"},
        {{0, 4}, 0.0f, "on the wide end's rim"},
    };
    // The result is signed: the radius at the nearest place on the axis minus the distance to it,
    // positive inside. At (5,2) that is 2 - 2 = 0; at (13,0) the place is held at the narrow end,
    // giving 0 - 3 = -3.
    for (const Case& c : cases)
        EXPECT_NEAR(SegmentCoverageDistance(c.p, {0, 0}, {10, 0}, 4.0f, 0.0f), c.distance, 1e-5f) << c.where;
    // With both ends equal there is no direction to project on, so the second radius, 2, plays no
    // part. The point is (2,3) away from the centre.
    EXPECT_NEAR(SegmentCoverageDistance({3, 4}, {1, 1}, {1, 1}, 6.0f, 2.0f), 6.0f - std::hypot(2.0f, 3.0f), 1e-5f)
        << "a segment without length is a disc of the first radius";

    // Ends at 0.5 put the axis on pixel centres, so row 5 is exactly 5 pixels out. The radius runs
    // from 6 at x 0 to 1 at x 20.
    CoverageMask mask = MakeCoverageMask({-20, -20, 40, 20}, kNoClip);
    StrokeSegmentBounds(mask, {0.5f, 0.5f}, {20.5f, 0.5f}, 6.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(CoverageAt(mask, 0, 5), 1.0f) << "wide end covers 5 pixels out";
    EXPECT_FLOAT_EQ(CoverageAt(mask, 20, 5), 0.0f) << "narrow end does not";
    // The centre of pixel -6 is 6 pixels from the wide end, right on the outline. A stamping box
    // that stopped short of it would leave 0 here instead of a half.
    EXPECT_FLOAT_EQ(CoverageAt(mask, -6, 0), 0.5f) << "the box reaches the wide end's outline";
}

TEST(StrokeCoverage, OverlapsNeverExceedFullCoverage) {
    const Stroke back_and_forth =
        MakeStroke(kStrokeBrush, {{0.2f, 0.5f, 1.0f}, {0.6f, 0.5f, 1.0f}, {0.2f, 0.5f, 1.0f}});
    const CoverageMask mask = RasterizeStrokeCoverage(back_and_forth, kPlate, kNoClip);
    // Without this the loop below would pass on an empty mask. The path runs over the same pixels
    // twice, so adding up the two passes would give values above 1.
    ASSERT_FALSE(mask.Empty());
    for (float value : mask.values) ASSERT_LE(value, 1.0f);
    EXPECT_FLOAT_EQ(CoverageAt(mask, 320, 400), 1.0f);
}

TEST(StrokeCoverage, ShapesAreOutlinesAndAZeroCircleIsADot) {
    const CoverageMask square = RasterizeStrokeCoverage(
        MakeStroke(kStrokeShape, {{0.25f, 0.25f, 1.0f}, {0.75f, 0.75f, 1.0f}}), kPlate, kNoClip);
    EXPECT_FLOAT_EQ(CoverageAt(square, 400, 400), 0.0f) << "inside the square";
    EXPECT_FLOAT_EQ(CoverageAt(square, 200, 400), 1.0f) << "on its left side";

    // The drag runs from (200,400) to (600,400), so the centre is (400,400), the radius 200 and
    // the top of the ring (400,200).
    Stroke ring = MakeStroke(kStrokeShape, {{0.25f, 0.5f, 1.0f}, {0.75f, 0.5f, 1.0f}});
    ring.shape_type = 1;
    const CoverageMask circle = RasterizeStrokeCoverage(ring, kPlate, kNoClip);
    EXPECT_FLOAT_EQ(CoverageAt(circle, 400, 400), 0.0f);
    EXPECT_FLOAT_EQ(CoverageAt(circle, 400, 200), 1.0f) << "the drag is the diameter";

    // Equal points give a radius of 0, and the width of the line around that centre still leaves a
    // dot.
    ring.points = {{0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f}};
    EXPECT_FLOAT_EQ(CoverageAt(RasterizeStrokeCoverage(ring, kPlate, kNoClip), 400, 400), 1.0f);
}

TEST(StrokeCoverage, AnArrowHasAHeadAndADegenerateTriangleCoversNothing) {
    const CoverageMask arrow =
        RasterizeStrokeCoverage(MakeStroke(kStrokeArrow, {{0.1f, 0.5f, 1.0f}, {0.9f, 0.5f, 1.0f}}), kPlate, kNoClip);
    EXPECT_FLOAT_EQ(CoverageAt(arrow, 400, 400), 1.0f) << "on the shaft";
    // Row 407 is 7.5 pixels off the axis, beyond the shaft's half width of 5, so only the head can
    // cover it. Column 700 is about 20 pixels before the arrow's end at 720.
    EXPECT_GT(CoverageAt(arrow, 700, 407), 0.9f) << "inside the head, beside the shaft";

    CoverageMask mask = MakeCoverageMask({0.0f, 0.0f, 50.0f, 50.0f}, kNoClip);
    // All three corners lie on y = x, so the triangle has no area, and even pixels on that line
    // must stay at exactly 0.
    StampTriangle(mask, {10.0f, 10.0f}, {20.0f, 20.0f}, {30.0f, 30.0f}, 0.0f);
    for (float value : mask.values) ASSERT_EQ(value, 0.0f);
}

TEST(StrokeCoverage, ClipsAndBoxesThatCannotBeConvertedGiveEmptyMasks) {
    const Stroke stroke = MakeStroke(kStrokeBrush, {{0.1f, 0.1f, 1.0f}, {0.2f, 0.2f, 1.0f}});
    // The stroke stays near pixels 80 to 160, far from a clip that starts at 600.
    EXPECT_TRUE(RasterizeStrokeCoverage(stroke, kPlate, PixelRect{600, 600, 800, 800}).Empty());
    const CoverageMask whole = RasterizeStrokeCoverage(stroke, kPlate, kNoClip);
    EXPECT_FALSE(whole.Empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN, infinity or a float too large for an int is undefined in C++, so such bounds
    // have to be caught while they are still floats.
    EXPECT_TRUE(MakeCoverageMask({nan, 0.0f, 10.0f, 10.0f}, kNoClip).Empty());
    EXPECT_TRUE(MakeCoverageMask({0.0f, 0.0f, inf, 10.0f}, kNoClip).Empty());
    // Finite but huge bounds are cut to the clip before conversion: x becomes 0 to 100 and y 0 to
    // 10.
    const CoverageMask far = MakeCoverageMask({-1e30f, -1e30f, 1e30f, 10.0f}, PixelRect{0, 0, 100, 100});
    EXPECT_EQ(far.w, 100);
    EXPECT_EQ(far.h, 10);
    // A stroke from a file with an enormous coordinate draws nothing rather than overflowing.
    const Stroke wild = MakeStroke(kStrokeBrush, {{1e30f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f}});
    const CoverageMask clipped = RasterizeStrokeCoverage(wild, kPlate, PixelRect{0, 0, 800, 800});
    EXPECT_LE(clipped.w, 800);
}

// At 1920 pixels the scale is 2.4, so size 1000 is 2400 pixels wide and each of the 15999 segments
// reaches over the whole picture. Stamping them would visit about 2 million pixels per segment,
// some 33 billion in all.
TEST(StrokeCoverage, AStrokeTooCostlyToStampIsSkipped) {
    // A peer's zigzag across the picture at the largest size.
    Stroke zigzag = MakeStroke(kStrokeBrush, {}, 1000.0f);
    for (int i = 0; i < 16000; ++i) zigzag.points.push_back({i % 2 == 0 ? 0.0f : 1.0f, (i % 7) / 7.0f, 1.0f});
    const CoverageMask mask = RasterizeStrokeCoverage(zigzag, PictureMapping{0, 0, 1920, 1080, false, false}, kNoClip);
    EXPECT_TRUE(mask.Empty()) << "a stamped stroke would cover most of the picture";
}

TEST(StrokeCoverage, CompositingLaysTheColourOverStraightRgba) {
    struct Case {
        float alpha;  // the picture's alpha before
        float opacity;
        std::vector<float> expected;  // r, g, b, a after
    };
    // Red moves from 0 towards 1 by coverage times opacity, which gives 0.5 in both of the first
    // two cases. Alpha depends on what was there: 1 stays 1, while 0 rises to 0.5.
    const std::vector<Case> cases = {
        {1.0f, 0.5f, {0.5f, 0.0f, 0.0f, 1.0f}},
        {0.0f, 0.5f, {0.5f, 0.0f, 0.0f, 0.5f}},
        {1.0f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::vector<float> pixel = {0.0f, 0.0f, 0.0f, c.alpha};
        CoverageMask mask;
        mask.w = mask.h = 1;
        mask.values = {1.0f};
        CompositeCoverage(pixel.data(), 1, 1, mask, 1.0f, 0.0f, 0.0f, c.opacity);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pixel[i], c.expected[i]) << "alpha " << c.alpha << " channel " << i;
    }
    // A mask partly off the buffer touches only the buffer's pixels.
    std::vector<float> small(4 * 4, 0.0f);
    // The mask spans columns -1 to 1 and rows 1 to 3, but the buffer holds only columns and rows 0
    // and 1. Just row 1 overlaps, and writing the rest would run outside the vector.
    CoverageMask offset;
    offset.x = -1;
    offset.y = 1;
    offset.w = 3;
    offset.h = 3;
    offset.values.assign(9, 1.0f);
    CompositeCoverage(small.data(), 2, 2, offset, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(small[0], 0.0f);
    // Index 8 is the red of the pixel at column 0, row 1, which takes its coverage from the mask's
    // second column.
    EXPECT_EQ(small[(1 * 2 + 0) * 4], 1.0f);
}

}  // namespace
