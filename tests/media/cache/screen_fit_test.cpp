/*
 * Checks how a proxy scale is picked from the steps 1, 1/2, 1/4 and 1/8. ScreenProxyScale takes
 * the smallest step that still fills what the viewer or monitor can show, and falls back to full
 * size when the size is unknown or full quality is needed. ProxyTierUnderCeiling then works the
 * other way, stepping down from a given scale until the picture is within a pixel ceiling.
 */
#include "media/cache/screen_fit.h"

#include "media/cache/proxy_fit.h"

#include <gtest/gtest.h>

namespace {

// Zoom is left at its default, which the cases below treat as zoom to fit.
ScreenFitInput FourK(int32_t viewer_w, int32_t viewer_h) {
    ScreenFitInput in;
    in.width = 4096;
    in.height = 2160;
    in.viewer_width = viewer_w;
    in.viewer_height = viewer_h;
    in.monitor_width = 1920;
    in.monitor_height = 1080;
    return in;
}

// For the first case the monitor needs 1920 / 4096 = 0.47 of the width. 1/2 gives 2048 pixels and
// covers it, 1/4 gives 1024 and does not.
TEST(ScreenProxyScale, FollowsWhatTheViewerAndMonitorCanShow) {
    struct Case {
        const char* name;
        ScreenFitInput in;
        float expected;
    };
    ScreenFitInput fullscreen = FourK(960, 540);
    fullscreen.fullscreen = true;
    // Copied from the full-screen input, so the case also shows that open scopes win over full
    // screen.
    ScreenFitInput scopes = fullscreen;
    scopes.scopes_open = true;
    ScreenFitInput forced = FourK(960, 540);
    forced.full_quality_forced = true;
    ScreenFitInput small_zoomed_out = FourK(960, 540);
    // Half of 1280 is 640, well short of the monitor's 1920, so no smaller step will do even at
    // zoom 0.3.
    small_zoomed_out.width = 1280;
    small_zoomed_out.height = 720;
    small_zoomed_out.zoom = 0.3;
    ScreenFitInput eight_k = FourK(960, 540);
    // 16384 / 8 = 2048, still enough for 1920, so the smallest step is taken.
    eight_k.width = 16384;
    eight_k.height = 8640;
    ScreenFitInput unknown_size = FourK(960, 540);
    unknown_size.width = 0;
    ScreenFitInput own_size = FourK(960, 540);
    own_size.zoom = 1.0;
    const Case cases[] = {
        {"zoom fit in a small viewer: the larger of viewer and monitor", FourK(960, 540), 0.5f},
        {"full screen: the monitor", fullscreen, 0.5f},
        {"scopes read full size", scopes, 1.0f},
        {"full quality forced", forced, 1.0f},
        {"a small picture zoomed out still fills the monitor", small_zoomed_out, 1.0f},
        {"a picture eight times the monitor", eight_k, 0.125f},
        {"no size yet", unknown_size, 1.0f},
        {"shown at its own size", own_size, 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ScreenProxyScale(c.in), c.expected) << c.name;
}

TEST(ScreenProxyScale, AQuarterTurnSwapsTheSidesOnlyForTheShownRatio) {
    // A tall picture turned on its side fits a wide viewer at a larger ratio,
    // yet the target it must fill is measured unturned.
    ScreenFitInput in = FourK(2000, 4000);
    in.width = 2160;
    in.height = 4096;
    // Without a monitor size the viewer alone sets the target.
    in.monitor_width = 0;
    in.monitor_height = 0;
    const float upright = ScreenProxyScale(in);
    in.quarter_turn = true;
    in.viewer_width = 4000;
    in.viewer_height = 2000;
    // Turned, the shown ratio is min(2000/2160, 4000/4096) < 1 and the target
    // (4000 x 2000 against 2160 x 4096) needs 1/2.
    EXPECT_FLOAT_EQ(upright, 1.0f);
    // The tighter side is 2000 / 4096 = 0.49, so 1/2 is enough. Were the target turned as well,
    // 2000 / 2160 = 0.93 would ask for full size.
    EXPECT_FLOAT_EQ(ScreenProxyScale(in), 0.5f);
}

TEST(ProxyTierUnderCeiling, TakesTheLargestTierWithinTheCeilingNeverAboveTheScale) {
    struct Case {
        int32_t width, height;
        float scale;
        int32_t ceiling;
        float expected;
    };
    // One pixel decides between the second and third cases: half of 4096 is 2048, too wide for a
    // ceiling of 2047, so 1/4 is taken. 100000 / 8 = 12500 is still over 100, but there is no step
    // below 1/8. With an unknown width the scale comes back unchanged.
    const Case cases[] = {
        {4096, 2160, 0.5f, 0, 0.5f},                                        // no ceiling: the fit scale passes
        {4096, 2160, 1.0f, 2048, 0.5f},                                     // 2048 x 1080 is within
        {4096, 2160, 1.0f, 2047, 0.25f}, {4096, 2160, 0.25f, 4096, 0.25f},  // never above the scale asked
        {100000, 10, 1.0f, 100, 0.125f},                                    // none fits: the smallest tier
        {0, 2160, 1.0f, 100, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ProxyTierUnderCeiling(c.width, c.height, c.scale, c.ceiling), c.expected)
            << c.width << "x" << c.height << " " << c.scale << " " << c.ceiling;
}

}  // namespace
