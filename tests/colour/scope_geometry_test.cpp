// The plot geometry and the probe's texts: graticule ticks, parade panel
// picking, the vectorscope square, probe readings and their texts.
#include <gtest/gtest.h>

#include <vector>

#include "colour/scopes/scope_geometry.h"

namespace {

// Reduces the ticks to their percents, in the order they are made, so a test can compare the whole
// list at once.
std::vector<int> TickPercents(int step) {
    std::vector<int> out;
    for (const IreTick& t : MakeIreTicks(step)) out.push_back(t.percent);
    return out;
}

TEST(ScopeGeometry, IreTicks) {
    // 30 does not divide 100, so the steps end at 90 and the tick at 100 is added after them; the
    // top of the scale is marked whatever the step.
    EXPECT_EQ(TickPercents(30), (std::vector<int>{0, 30, 60, 90, 100}));
    // A step of 0 must not loop forever or divide by zero: it gives one tick per percent, 0 to 100
    // with both ends, which is 101.
    EXPECT_EQ(MakeIreTicks(0).size(), 101u);
    int majors = 0;
    for (const IreTick& t : MakeIreTicks(10)) majors += t.major ? 1 : 0;
    EXPECT_EQ(majors, 3);
}

TEST(ScopeGeometry, ParadePointsPickTheNearestPanel) {
    const ScopePlotLayout layout = ComputeScopePlotLayout({0, 0, 302, 102}, 1.0f);
    ScopePlotScale sizes;
    sizes.first_column = 0;
    sizes.last_column = 100;
    sizes.picture_width = 100;
    // The middle of the gap is equally far from both panels, and the tie goes to the left one,
    // channel 0. A point between panels therefore still yields a channel.
    const float between = (layout.panels[0].x1 + layout.panels[1].x0) / 2.0f;
    const ParadeSample gap = ParadePointToSample(layout, sizes, {between, 50});
    EXPECT_EQ(gap.channel, 0);
    const ParadeSample in_blue = ParadePointToSample(layout, sizes, {layout.panels[2].x0 + 5, 50});
    EXPECT_EQ(in_blue.channel, 2);
    // A plot too small for the margins still has a square of side 1.
    const ScopePlotLayout tiny = ComputeScopePlotLayout({0, 0, 10, 10}, 1.0f);
    EXPECT_FLOAT_EQ(tiny.square.Width(), 1.0f);
}

TEST(ScopeGeometry, ReadoutTexts) {
    ProbeReading h;
    h.valid = true;
    h.kind = kScopeHistogram;
    h.level = 0.502f;
    h.has_pixel_shares = true;
    h.shares[0] = 1.3f;
    // With one decimal 0.04 would print as 0.0 and look the same as no pixels at all, so a small
    // share above zero reads "< 0.1" and only a true zero reads "0.0".
    h.shares[1] = 0.04f;
    h.shares[2] = 0.0f;
    h.shares[3] = 2.5f;
    EXPECT_EQ(ProbeReadoutText(h, false),
              "level 50.2 % \xC2\xB7 R 1.3 % \xC2\xB7 G < 0.1 % \xC2\xB7 B 0.0 % \xC2\xB7 luma 2.5 % of pixels");
    ProbeReading p;
    p.valid = true;
    p.kind = kScopeParade;
    p.channel = 1;
    p.column = 417;
    p.level = 0.61f;
    EXPECT_EQ(ProbeReadoutText(p, false), "G \xC2\xB7 x 417 px \xC2\xB7 61.0 %");
    ProbeReading v;
    v.valid = true;
    v.kind = kScopeVectorscope;
    // 359.7 rounds to 360, which is the same hue as 0, so the text has to wrap after rounding and
    // not before.
    v.hue = 359.7f;
    v.saturation = 74.0f;
    v.near = true;
    v.nearest_target = 0;
    EXPECT_EQ(ProbeReadoutText(v, false), "hue 0\xC2\xB0 \xC2\xB7 sat 74 % \xC2\xB7 near R");
    EXPECT_EQ(ProbeReadoutText(ProbeReading{}, false), "");
}

TEST(ScopeGeometry, ProbeAtTheRedTargetIsNearIt) {
    const ScopePlotLayout layout = ComputeScopePlotLayout({0, 0, 200, 200}, 1.0f);
    ScopePlotScale sizes;
    const VectorscopeTarget red = VectorscopeTargets(0.75f)[0];
    // A round trip: the target's chroma becomes a point on the plot, and the probe turns that
    // point back into chroma. The two mappings must stay inverse to each other, or the cb and cr
    // checks below drift apart.
    const ScopePoint at = VectorscopeSampleToPoint(layout, sizes, red.cb, red.cr);
    const ProbeReading reading = ProbeAt(layout, sizes, kScopeVectorscope, at);
    EXPECT_EQ(reading.nearest_target, 0);
    EXPECT_TRUE(reading.near);
    EXPECT_NEAR(reading.cb, red.cb, 0.01f);
    EXPECT_NEAR(reading.cr, red.cr, 0.01f);
}

TEST(ScopeGeometry, BlockHeights) {
    // The limit is half of the first argument, but at least 72 here: half of 100 is only 50, so 72
    // wins, while 1000 gives 500.
    EXPECT_FLOAT_EQ(ScopesBlockMaxHeight(100.0f, 1.0f), 72.0f);
    EXPECT_FLOAT_EQ(ScopesBlockMaxHeight(1000.0f, 0.0f), 500.0f);
    // A stored height of 0 selects a default, which depends on the last argument: 168 at 1200 and
    // 120 at 1080. A height that is too large is cut to the limit, so 4000 becomes half of 600,
    // 300.
    EXPECT_FLOAT_EQ(ScopesBlockHeightPixels(0.0f, 1.0f, 1000.0f, 1200), 168.0f);
    EXPECT_FLOAT_EQ(ScopesBlockHeightPixels(0.0f, 1.0f, 1000.0f, 1080), 120.0f);
    EXPECT_FLOAT_EQ(ScopesBlockHeightPixels(4000.0f, 1.0f, 600.0f, 1080), 300.0f);
}

}  // namespace

namespace {

TEST(ScopeGeometry, ProbeMarkersOfAPixel) {
    const ScopePlotLayout layout = ComputeScopePlotLayout({0, 0, 258, 130}, 1.0f);
    ScopePlotScale sizes;
    const ProbeMarkers histogram = ComputeProbeMarkers(layout, sizes, kScopeHistogram, 0, 1.0f, 0.0f, 2.0f);
    ASSERT_EQ(histogram.line_count, 4);
    // On the histogram a value becomes a vertical line: 1.0 lies on the right edge, 0.0 on the
    // left, and 2.0 would fall outside.
    EXPECT_FLOAT_EQ(histogram.lines[0], layout.inner.x1);
    EXPECT_FLOAT_EQ(histogram.lines[1], layout.inner.x0);
    EXPECT_FLOAT_EQ(histogram.lines[2], layout.inner.x1);  // clamped to the plot
    // A colour beyond the vectorscope's range is pulled onto its edge.
    const ProbeMarkers far = ComputeProbeMarkers(layout, sizes, kScopeVectorscope, 0, 4.0f, 0.0f, 0.0f);
    EXPECT_TRUE(far.clamped);
    EXPECT_EQ(far.point_count, 1);
    EXPECT_LE(far.points[0].y, layout.square.y1);
    EXPECT_GE(far.points[0].y, layout.square.y0 - 1.0f);
}

}  // namespace
