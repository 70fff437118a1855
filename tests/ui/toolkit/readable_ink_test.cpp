/*
 * Checks the colour arithmetic that keeps text legible on a filled background. The contrast ratio
 * is tested first, since the later tests use it as their measure; then come the swap to black or
 * white, the gentler mix towards a wanted contrast, and the status pills as drawn in three themes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

// Packed as the interface library packs colours: R in the lowest byte.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (b << 16) | (g << 8) | r; }

}  // namespace

TEST(ReadableInk, ContrastFollowsLuminance) {
    // The usual ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, so white on
    // black gives 1.05 / 0.05 = 21 and equal colours give 1.
    EXPECT_NEAR(PackedContrastRatio(Rgb(0, 0, 0), Rgb(255, 255, 255)), 21.0f, 0.01f);
    EXPECT_NEAR(PackedContrastRatio(Rgb(90, 90, 90), Rgb(90, 90, 90)), 1.0f, 0.001f);
    EXPECT_FLOAT_EQ(PackedContrastRatio(Rgb(20, 60, 200), Rgb(240, 240, 10)),
                    PackedContrastRatio(Rgb(240, 240, 10), Rgb(20, 60, 200)));
}

// The replacement is whichever of black and white contrasts more with the fill. On the mid grey
// 139, 147, 156 that is black, at roughly 6.8 against 3.1 for white.
TEST(ReadableInk, AnInkThatReadsIsKeptElseBlackOrWhiteTakesItsPlace) {
    struct Case {
        uint32_t fill, ink, expected;
    };
    for (const Case& c : {Case{Rgb(17, 19, 22), Rgb(236, 238, 240), Rgb(236, 238, 240)},  // light on dark: kept
                          Case{Rgb(58, 64, 71), Rgb(17, 19, 22), Rgb(255, 255, 255)},     // dark on dark grey
                          Case{Rgb(127, 214, 166), Rgb(127, 214, 166), Rgb(0, 0, 0)},     // ink as the fill
                          Case{Rgb(139, 147, 156), Rgb(236, 238, 240), Rgb(0, 0, 0)}}) {  // white on mid grey
        EXPECT_EQ(ReadableInkOn(c.fill, c.ink), c.expected) << std::hex << c.fill << " " << c.ink;
    }
    EXPECT_EQ(ReadableInkOn(Rgb(255, 255, 255), 0x80FFFFFFu) >> 24, 0x80u);  // the ink's alpha stays
}

TEST(ReadableInk, ACaptionColourIsMixedJustFarEnoughToReachTheContrastAsked) {
    struct Case {
        uint32_t fill, ink;
    };
    const uint32_t failure_red = Rgb(242, 89, 89);
    for (const Case& c : {Case{Rgb(198, 201, 205), failure_red},            // red on a light card
                          Case{Rgb(22, 25, 29), Rgb(40, 40, 90)},           // dark blue on a dark card
                          Case{Rgb(230, 230, 230), Rgb(255, 255, 255)}}) {  // white on near white
        const uint32_t mixed = InkWithContrastOn(c.fill, c.ink, 4.5f);
        SCOPED_TRACE(testing::Message() << std::hex << c.fill << " " << c.ink << " -> " << mixed);
        EXPECT_GE(PackedContrastRatio(c.fill, mixed), 4.5f);
        // Plain black on the light card would reach about 12.6, so this upper bound shows that the
        // mix stops soon after the contrast asked.
        EXPECT_LT(PackedContrastRatio(c.fill, mixed), 7.0f);  // not simply black or white
    }
    EXPECT_EQ(InkWithContrastOn(Rgb(22, 25, 29), failure_red, 4.5f), failure_red);  // reads already: kept
    const uint32_t reddish = InkWithContrastOn(Rgb(198, 201, 205), failure_red, 4.5f);
    // Red is the lowest byte and green the next, so this compares the two channels of the mixed
    // ink.
    EXPECT_GT(reddish & 0xFFu, ((reddish >> 8) & 0xFFu) + 40u);  // still red, only darker
    EXPECT_EQ(InkWithContrastOn(Rgb(255, 255, 255), 0x80FFFFFFu, 4.5f) >> 24, 0x80u);
}

TEST(ReadableInk, EveryDecisionPillReadsInEveryTheme) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        for (const int32_t theme : {kThemeDark, kThemeLight, kThemeNeon}) {
            SetActiveThemeId(theme);
            for (const int32_t decision : {0, 1, 2}) {
                const StatusBadgeDrawn pill = DrawStatusCaptionBadge(nullptr, ImVec2(0, 0), decision, 1.0f, nullptr);
                EXPECT_GE(PackedContrastRatio(pill.fill, pill.ink), 3.0f)
                    << "theme " << theme << " decision " << decision;
            }
        }
    });
    // The active theme outlives the frame, so it is put back for the tests that follow.
    detail::ResetThemeForTest();
}
