/*
 * Pins down the small calculations behind the viewer's texts and overlays: frame numbers, compare
 * labels, zoom ratio, watermark passes and the badge that tells at which scale a frame is shown.
 * These tests need no OpenGL context; they pass plain values or fact structs in and compare the
 * results. The zoom record is the one object that carries state from call to call, so the order of
 * its updates matters. The badge tests start from one common set of facts and change a few fields
 * per case, then feed the computed badge to the tooltip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "playback/ab_compare/ab_compare_state.h"
#include "ui/keyboard_layout.h"
#include "viewer/fit_zoom_ratio.h"
#include "viewer/shown_scale_badge.h"
#include "viewer/small_display_helpers.h"
#include "viewer/watermark_text.h"

namespace {

RowFrameNumbering StartingAt(int32_t start) {
    RowFrameNumbering numbering;
    numbering.start_frame = start;
    return numbering;
}

TEST(DisplayFrameNumberTest, SaturatesAndMapsBack) {
    EXPECT_EQ(DisplayFrameNumber(StartingAt(1001), 5), 1006);
    // The true sum would pass the int32 maximum by 9, so the result stays at the maximum instead
    // of wrapping to a negative number.
    EXPECT_EQ(DisplayFrameNumber(StartingAt(std::numeric_limits<int32_t>::max() - 1), 10),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(DisplayFrameNumber(StartingAt(0), std::numeric_limits<int32_t>::min()),
              std::numeric_limits<int32_t>::min());
    // A start of 5 brings this sum back into range, so it must come out exact; clamping the offset
    // before adding would lose the 5.
    EXPECT_EQ(DisplayFrameNumber(StartingAt(5), std::numeric_limits<int32_t>::min()),
              std::numeric_limits<int32_t>::min() + 5);
}

TEST(DisplayFrameNumberTest, TheFirstNumberComesFromTheRowTheFileNameOrTheDefault) {
    RowFrameNumbering numbering;
    // Leading zeros are accepted and 0 is a real first number, not a sign that the text is
    // missing.
    numbering.first_number_text = "0000";
    EXPECT_EQ(RowFrameNumbering::FirstFrameNumber(numbering), 0);
    numbering.first_number_text = "86400";
    EXPECT_EQ(RowFrameNumbering::FirstFrameNumber(numbering), 86400);
    // The text still says 86400 here, so this shows that a start frame set on the row wins over
    // it.
    numbering.start_frame = 1;
    EXPECT_EQ(RowFrameNumbering::FirstFrameNumber(numbering), 1);
    // With -1 the row gives no number of its own, and for a single picture the text is ignored as
    // well, so 86400 yields to the default 1001.
    numbering.start_frame = -1;
    numbering.single_picture = true;
    EXPECT_EQ(RowFrameNumbering::FirstFrameNumber(numbering), 1001);
    numbering.single_picture = false;
    // The whole text must be a non-negative number that fits: nothing at all, a trailing letter, a
    // minus sign and a value beyond int32 each fall back to 1001.
    for (const char* text : {"", "12a", "-5", "99999999999"}) {
        numbering.first_number_text = text;
        EXPECT_EQ(RowFrameNumbering::FirstFrameNumber(numbering), 1001) << text;
    }
}

TEST(DisplayHelpersTest, ChannelAndCompareTexts) {
    // Two equal channel choices give no label when both are 2; the label appears in the next case,
    // where A and B differ.
    EXPECT_EQ(AbChannelLabel(2, 2), "");
    EXPECT_EQ(AbChannelLabel(0, 5), "A: RGBA | B: L");
    EXPECT_STREQ(ChannelShortName(9), "RGBA");

    AbCompareState state;
    state.ab_mode = true;
    state.view = AbView::Wipe;
    state.difference = true;
    EXPECT_EQ(DifferenceToggleCommand(state), 73);
    // In a wipe with the difference on, the true difference decides between the two commands: 73
    // without it, 95 with it.
    state.true_difference = true;
    EXPECT_EQ(DifferenceToggleCommand(state), 95);
    state.true_difference = false;
    // Outside A/B mode the answer is 95, although the view and the difference flag are still set
    // from before.
    state.ab_mode = false;
    EXPECT_EQ(DifferenceToggleCommand(state), 95);
}

TEST(DisplayHelpersTest, PointSegmentDistance) {
    EXPECT_FLOAT_EQ(PointSegmentDistance({5, 3}, {0, 0}, {10, 0}), 3.0f);
    // The foot of the perpendicular would lie at x = -3, before the segment starts, so the
    // distance runs to the end at (0, 0): sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(PointSegmentDistance({-3, 4}, {0, 0}, {10, 0}), 5.0f);  // beyond an end
    // Both ends coincide, so projecting onto the segment would divide by a squared length of 0;
    // the distance to that one point is expected instead.
    EXPECT_FLOAT_EQ(PointSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5.0f);    // no length
}

TEST(DisplayHelpersTest, LutTooltipTellsWhenNothingIsLoaded) {
    const std::string loaded = LutSwitchTooltip(true);
    EXPECT_EQ(loaded.rfind("The display transform: the 3D LUT (.cube) applied last", 0), 0u);
    EXPECT_EQ(loaded.find("No LUT loaded"), std::string::npos);
    // The hint is appended to the usual tooltip after a line break, so the first part reads the
    // same in both states.
    EXPECT_EQ(LutSwitchTooltip(false),
              loaded + "\nNo LUT loaded: nothing to apply yet (Load .cube LUT in the Inspector).");
}

TEST(FitZoomRatioTest, RatioFollowsZoomAfterAFitAndMeasuresNewPicturesAgainstTheirFit) {
    FitZoomRatio record;
    // The arguments are whether the view was just fitted, the zoom, the fit zoom and the picture
    // size. A fit gives ratio 1 and makes its zoom, 2.0 here, the reference for the next calls.
    EXPECT_FLOAT_EQ(record.Update(true, 2.0f, 2.0f, 1920.0f, 1080.0f), 1.0f);
    EXPECT_FLOAT_EQ(record.Update(false, 4.0f, 2.0f, 1920.0f, 1080.0f), 2.0f);
    EXPECT_FLOAT_EQ(record.Update(false, 8.0f, 2.0f, 1920.0f, 1080.0f), 4.0f);
    // The fit zoom passed in is now 4.0, yet the ratio stays 8 / 2 = 4: for the same picture the
    // recorded reference counts, not the new fit. One pixel in 1920 is about 0.05 %.
    EXPECT_FLOAT_EQ(record.Update(false, 8.0f, 4.0f, 1921.0f, 1080.0f), 4.0f);  // within 0.1 %: the same picture
    // Another picture: measured against its own fit.
    EXPECT_FLOAT_EQ(record.Update(false, 8.0f, 1.0f, 4096.0f, 2160.0f), 8.0f);
    // Unusable zooms leave the ratio as it was.
    EXPECT_FLOAT_EQ(record.Update(false, 0.0f, 1.0f, 4096.0f, 2160.0f), 8.0f);
    EXPECT_FLOAT_EQ(record.Update(false, std::nanf(""), 1.0f, 4096.0f, 2160.0f), 8.0f);
    // Clamped to 0.001..10000.
    FitZoomRatio fresh;
    EXPECT_FLOAT_EQ(fresh.Update(false, 1.0e9f, 1.0f, 10.0f, 10.0f), 10000.0f);
    FitZoomRatio unknown_fit;
    // A fit zoom of 0 offers nothing to divide by, so the ratio keeps its starting value of 1 and
    // the record does not become valid.
    EXPECT_FLOAT_EQ(unknown_fit.Update(false, 3.0f, 0.0f, 10.0f, 10.0f), 1.0f);
    EXPECT_FALSE(unknown_fit.valid);
}

TEST(WatermarkTextTest, LegibilityPassesContrastWithTheTextColour) {
    // Mode 0 asks for no extra passes, and the final flag switches them off even when a mode is
    // chosen.
    EXPECT_TRUE(WatermarkShadowOffsets(0, 1.0f, 32.0f, 0xFFFFFFFFu, true).empty());
    EXPECT_TRUE(WatermarkShadowOffsets(2, 1.0f, 32.0f, 0xFFFFFFFFu, false).empty());
    EXPECT_EQ(WatermarkShadowOffsets(2, 0.5f, 32.0f, 0xFFFFFFFFu, true),
              (std::vector<WatermarkShadowPass>{{1.0f, 1.0f, 40u << 24}}));  // black under white
    // The eight passes surround the text in every direction, the centre left out, running from
    // (-3, -3) to (3, 3).
    const std::vector<WatermarkShadowPass> outline = WatermarkShadowOffsets(1, 1.0f, 40.0f, 0xFF000000u, true);
    ASSERT_EQ(outline.size(), 8u);
    EXPECT_EQ(outline.front(), (WatermarkShadowPass{-3.0f, -3.0f, 0xA0FFFFFFu}));  // white around black, round(2.5)
    EXPECT_EQ(outline.back(), (WatermarkShadowPass{3.0f, 3.0f, 0xA0FFFFFFu}));
    EXPECT_FLOAT_EQ(WatermarkShadowOffsets(1, 1.0f, 4.0f, 0xFF000000u, true)[0].dx, -1.0f);  // at least 1
    EXPECT_EQ(ScaledOpacity(std::nanf(""), 80), 0);
    EXPECT_EQ(ScaledOpacity(2.0f, 80), 80);
    // 0.999 * 80 = 79.92 gives 79, so the product is cut off, not rounded. Opacities above 1 count
    // as 1, and a NaN counts as 0.
    EXPECT_EQ(ScaledOpacity(0.999f, 80), 79);
}

// Facts that on their own give a visible "Reduced" badge for scales below 1; each case alters just
// the fields its rule depends on.
ScaleBadgeFacts Reduced(float scale) {
    ScaleBadgeFacts facts;
    facts.frame_on_screen = true;
    facts.has_clip_path = true;
    facts.smart_policy = true;
    facts.frame_scale = scale;
    facts.shown_px_per_src_px = 0.5f;
    return facts;
}

TEST(ShownScaleBadge, TheFirstRuleThatAppliesNamesTheBadge) {
    struct Case {
        const char* what;
        ScaleBadgeFacts facts;
        bool visible;
        const char* text;
        int32_t source;
    };
    ScaleBadgeFacts reading = Reduced(0.5f);
    reading.original_state = 1;
    ScaleBadgeFacts probed = reading;
    probed.original_state = 2;
    ScaleBadgeFacts tier = Reduced(0.25f);
    tier.tier_scale = 0.5f;
    tier.proxy_limit = 0.25f;
    // The view shows one screen pixel per source pixel, above the fit scale of 0.5, while the
    // frame holds only half the pixels. The badge therefore announces the original with dots,
    // which go once the frame scale is 1.
    ScaleBadgeFacts zoomed = Reduced(0.5f);
    zoomed.shown_px_per_src_px = 1.0f;
    zoomed.fit_scale = 0.5f;
    ScaleBadgeFacts zoomed_whole = zoomed;
    zoomed_whole.frame_scale = 1.0f;
    // Forcing full quality takes the zoom rule out, so the same zoomed facts fall through to the
    // plain reduced badge.
    ScaleBadgeFacts forced = zoomed;
    forced.forced_full = true;
    ScaleBadgeFacts full = Reduced(0.0f);  // a scale of 0 counts as full
    ScaleBadgeFacts manual = Reduced(0.5f);
    manual.smart_policy = false;
    ScaleBadgeFacts switching = Reduced(0.5f);
    switching.viewport_hidden = true;
    const Case cases[] = {
        {"reduced", Reduced(0.5f), true, "Reduced 1/2", kBadgeSourceSmart},
        {"probe reading", reading, true, "Probe: original...", kBadgeSourceOriginal},
        {"probe shown", probed, true, "Probe: original", kBadgeSourceOriginal},
        {"slow tier", tier, true, "Reduced 1/4", kBadgeSourceSlowTier},
        {"zoomed, reduced", zoomed, true, "Original...", kBadgeSourceOriginal},
        {"zoomed, whole", zoomed_whole, true, "Original", kBadgeSourceOriginal},
        {"forced full", forced, true, "Reduced 1/2", kBadgeSourceSmart},
        {"full size", full, false, "", kBadgeSourceNone},
        {"not the smart policy", manual, false, "", kBadgeSourceNone},
        {"clip switching", switching, false, "", kBadgeSourceNone},
    };
    for (const Case& c : cases) {
        const ShownScaleBadge badge = ComputeShownScaleBadge(c.facts);
        EXPECT_EQ(badge.visible, c.visible) << c.what;
        EXPECT_EQ(badge.text, c.text) << c.what;
        EXPECT_EQ(badge.source, c.source) << c.what;
    }
}

TEST(ShownScaleBadge, ARefusedOriginalLeavesTheBadgeReducedWithItsReason) {
    ScaleBadgeFacts refused = Reduced(0.5f);
    // The refusal changes neither text nor source of the badge; only its reason does, and the
    // tooltip turns that into the sentence about the RAM limit.
    refused.original_refused = true;
    const ShownScaleBadge badge = ComputeShownScaleBadge(refused);
    EXPECT_EQ(badge.text, "Reduced 1/2");
    EXPECT_EQ(badge.source, kBadgeSourceSmart);
    EXPECT_STREQ(ProbeReasonName(badge.reason), "memory");
    EXPECT_NE(ShownScaleBadgeTooltip(badge, "F").find("its original would pass the RAM limit"), std::string::npos);
    EXPECT_EQ(ShownScaleBadgeTooltip(ComputeShownScaleBadge(Reduced(0.5f)), "F").find("RAM limit"), std::string::npos);
}

TEST(ShownScaleBadge, TooltipsNameTheScaleAndTheKey) {
    const ShownScaleBadge smart = ComputeShownScaleBadge(Reduced(0.5f));
    EXPECT_EQ(ShownScaleBadgeTooltip(smart, "F"),
              "Shown at 1/2 to fit the screen.\nClick, or press F, for full quality.");
    ScaleBadgeFacts tier = Reduced(0.25f);
    tier.tier_scale = 0.5f;
    tier.proxy_limit = 0.25f;
    // The tooltip names the tier scale of 1/2 at which the clip was slow, not the 1/4 the frame is
    // shown at.
    EXPECT_NE(ShownScaleBadgeTooltip(ComputeShownScaleBadge(tier), "F").find("at 1/2, this clip decodes slower"),
              std::string::npos);
    EXPECT_EQ(ShownScaleBadgeTooltip({}, "F"), "");
    EXPECT_STREQ(ProbeReasonName(kProbeReasonZoom), "zoom");
    EXPECT_STREQ(ProbeReasonName(7), "none");
}

TEST(ShownScaleBadge, TheViewerFitTakesTheSmallestScaleThatStillFills) {
    // The tighter side decides: 900 / 1920 = 0.47 and 440 / 1080 = 0.41, so 0.41 is needed and 1/2
    // is the smallest step that covers it.
    EXPECT_EQ(DecodeScaleForViewer(1920, 1080, 900, 440), 0.5f);
    EXPECT_EQ(DecodeScaleForViewer(1920, 1080, 400, 400), 0.25f);
    // Only 0.0125 would be needed here, but the steps end at 1/8.
    EXPECT_EQ(DecodeScaleForViewer(8000, 8000, 100, 100), 0.125f);
    EXPECT_EQ(DecodeScaleForViewer(640, 360, 900, 440), 1.0f);
    // A picture without width has no ratio to compute, so it is decoded at full scale.
    EXPECT_EQ(DecodeScaleForViewer(0, 360, 900, 440), 1.0f);
    EXPECT_EQ(DecodeScaleForViewer(1920, 1080, 960, 540), 0.5f) << "exactly half still fills at 1/2";
}

}  // namespace
