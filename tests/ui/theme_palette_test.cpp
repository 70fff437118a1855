#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <set>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

// RRGGBBAA as written in the colour tables of the design, to the packed form.
uint32_t Packed(uint32_t rrggbbaa) {
    return ((rrggbbaa >> 24) & 0xFFu) | (((rrggbbaa >> 16) & 0xFFu) << 8) | (((rrggbbaa >> 8) & 0xFFu) << 16) |
           ((rrggbbaa & 0xFFu) << 24);
}

struct SlotRow {
    int slot;
    uint32_t dark, light, neon;
};

// Base roles (including alpha variants and the transparent slots) and the
// feature slots whose colours are fixed by their role.
constexpr SlotRow kRows[] = {
    {0, 0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},
    {1, 0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},
    {3, 0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},
    {5, 0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},
    {7, 0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},
    {11, 0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},
    {13, 0x0A0B0DFF, 0xFFFFFFFF, 0x06070BFF},
    {14, 0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},
    {15, 0x8FB0FF24, 0x1F43A829, 0xFF3EA524},
    {18, 0xF2994AFF, 0xB5530FFF, 0xFFB020FF},
    {20, 0x1E3A2EFF, 0xA9C9B4FF, 0x2DE2E61F},
    {22, 0x3A2A18FF, 0xD9B796FF, 0xFF3EA524},
    {26, 0x000000FF, 0x767676FF, 0x000000FF},
    {28, 0x00000000, 0x00000000, 0x00000000},
    {34, 0x0A0B0D87, 0x9DA2A887, 0x06070B87},
    {37, 0x8B939CFF, 0x3A4047FF, 0x8790A3FF},
    {39, 0x8FB0FFB3, 0x1F43A8B3, 0x2DE2E6B3},
    {41, 0x00000000, 0x00000000, 0x00000000},
    {56, 0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},
    {57, 0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},
    {58, 0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},
    {59, 0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},
    {60, 0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},
    {61, 0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},
    {62, 0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},
    {337, 0xF2994AFF, 0xB5530FFF, 0xFFB020FF},
    // The review fills keep their colours; the contact sheet's words have their own.
    {377, 0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},
    {381, 0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},
    {383, 0x22C55EFF, 0x16A34AFF, 0x22C55EFF},
    {384, 0xDC2626FF, 0xDC2626FF, 0xDC2626FF},
    {385, 0xFACC15FF, 0xEAB308FF, 0xFACC15FF},
};

constexpr int32_t kPaletteThemes[] = {kThemeDark, kThemeLight, kThemeNeon};

class AppliedTheme {
public:
    explicit AppliedTheme(int32_t id) { SetActiveThemeId(id); }
    ~AppliedTheme() { SetActiveThemeId(kThemeDark); }
};

}  // namespace

TEST(ThemePalette, SlotsHoldTheColoursOfTheirRoleInEachTheme) {
    for (const SlotRow& row : kRows) {
        EXPECT_EQ(ThemePaletteFor(kThemeDark).packed[row.slot], Packed(row.dark)) << row.slot;
        EXPECT_EQ(ThemePaletteFor(kThemeLight).packed[row.slot], Packed(row.light)) << row.slot;
        EXPECT_EQ(ThemePaletteFor(kThemeNeon).packed[row.slot], Packed(row.neon)) << row.slot;
    }
}

TEST(ThemePalette, PackedTableIsTheFloatTableByTheLibrarysRule) {
    for (const int32_t theme : kPaletteThemes) {
        const ThemePalette& palette = ThemePaletteFor(theme);
        for (int slot = 0; slot < kThemeColourSlotCount; ++slot) {
            const ThemeColour& c = palette.style[slot];
            ASSERT_EQ(palette.packed[slot], ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)))
                << "theme " << theme << " slot " << slot;
        }
    }
}

TEST(ThemePalette, FeatureSlotsDrawOnTheThemesBaseColours) {
    for (const int32_t theme : kPaletteThemes) {
        const ThemePalette& palette = ThemePaletteFor(theme);
        std::set<uint32_t> base_rgb;
        for (int slot = 0; slot < 42; ++slot) base_rgb.insert(palette.packed[slot] & 0x00FFFFFFu);
        // The icon buttons' two factor greys are given with the buttons, not drawn from the base colours.
        if (theme != kThemeLight) base_rgb.insert({0x3B3B3Bu, 0x9D9D9Du});
        // So are the contact-sheet grade button's blues for a row with a grade of its own.
        base_rgb.insert({0x5C3A2Au, 0x6E4633u, 0x503022u, 0xF8E0D6u, 0xF5D6C9u, 0xF0CBBCu});  // packed B, G, R
        // And the contact sheet's decision words.
        base_rgb.insert({0x5EC522u, 0x4AA316u, 0x2626DCu, 0x15CCFAu, 0x08B3EAu});
        for (int slot = 42; slot < kThemeColourSlotCount; ++slot) {
            EXPECT_TRUE(base_rgb.count(palette.packed[slot] & 0x00FFFFFFu)) << "theme " << theme << " slot " << slot;
            EXPECT_NE(palette.packed[slot] >> 24, 0u) << "theme " << theme << " slot " << slot;  // none invisible
        }
    }
}

// Secondary, muted, disabled and caution captions are read as text wherever
// they are drawn (the Export window's preset captions, "Watermark: Off", a
// note's "not linked to a tracker shot"), so each reaches the 4.5:1 of body
// text on every surface a panel is laid on.
TEST(ThemePalette, SecondaryDisabledAndCautionTextReadOnEverySurfaceInEachTheme) {
    constexpr int kSurfaces[] = {kThemeDeepestBackground, kThemeWindowBackground, kThemeRaisedSurface,
                                 kThemeFieldBackground,   kThemeSeparator,        kThemeFieldHovered};
    for (const int32_t theme : kPaletteThemes) {
        const ThemePalette& palette = ThemePaletteFor(theme);
        for (const int text : {kThemeText, kThemeSecondaryText, kThemeDimText, kThemeDisabledText, kThemeCaution})
            for (const int surface : kSurfaces)
                EXPECT_GE(PackedContrastRatio(palette.packed[text], palette.packed[surface]), 4.5f)
                    << "theme " << theme << " text slot " << text << " on slot " << surface;
    }
}

// Feature texts drawn on a box of their own read as body text on it.
TEST(ThemePalette, FeatureLabelsReadOnTheirOwnBoxesInEachTheme) {
    struct Pair {
        const char* name;
        int text, box;
    } const pairs[] = {
        {"a playlist row's scrub label", 137, 136},
    };
    for (const int32_t theme : kPaletteThemes) {
        const ThemePalette& palette = ThemePaletteFor(theme);
        for (const Pair& pair : pairs)
            EXPECT_GE(PackedContrastRatio(palette.packed[pair.text], palette.packed[pair.box]), 4.5f)
                << "theme " << theme << ": " << pair.name;
    }
}

TEST(ThemePalette, EachThemeIdMapsToItsPalette) {
    EXPECT_EQ(&ThemePaletteFor(kThemeSystem), &ThemePaletteFor(kThemeDark));
    EXPECT_EQ(&ThemePaletteFor(99), &ThemePaletteFor(kThemeDark));
    EXPECT_NE(&ThemePaletteFor(kThemeLight), &ThemePaletteFor(kThemeDark));
    EXPECT_NE(&ThemePaletteFor(kThemeNeon), &ThemePaletteFor(kThemeDark));
    EXPECT_NE(&ThemePaletteFor(kThemeNeon), &ThemePaletteFor(kThemeLight));

    const AppliedTheme light(kThemeLight);
    EXPECT_EQ(&CurrentThemePalette(), &ThemePaletteFor(kThemeLight));
    EXPECT_EQ(PaletteSlotU32(1), Packed(0xB4B8BDFF));
    EXPECT_EQ(ThemeStyleColor(7), ThemePaletteFor(kThemeLight).style[7]);
    EXPECT_EQ(PaletteSlotU32(-1), 0u);
    EXPECT_EQ(ThemeColorU32(kThemeColourSlotCount), 0u);
    EXPECT_EQ(ThemeStyleColor(kThemeColourSlotCount), ThemeColour{});
}

TEST(ThemePalette, OverlayColoursKeepTheDarkLookInEveryTheme) {
    for (const int32_t theme : kPaletteThemes) {
        const AppliedTheme applied(theme);
        EXPECT_EQ(ThemeColor(0, 140), 0x8C0D0B0Au) << theme;  // 0A0B0D at alpha 140
        EXPECT_EQ(ThemeColor(7, 255), Packed(0xECEEF0FF)) << theme;
        EXPECT_EQ(ThemeColor(7, 300) >> 24, 255u) << theme;  // alpha clamped to a byte
    }
}

TEST(ThemePalette, ScaledAlphaAlsoTakesTheStylesGlobalAlpha) {
    testsupport::HeadlessFrames frames;
    ImGui::GetStyle().Alpha = 0.5f;
    const uint32_t colour = ThemeColorWithAlpha(11, 0.5f);
    EXPECT_EQ(colour & 0x00FFFFFFu, ThemeColorU32(11) & 0x00FFFFFFu);
    EXPECT_EQ(colour >> 24, 64u);                         // 1.0 x 0.5 x 0.5 -> 63.75 + 0.5, truncated
    EXPECT_EQ(ThemeStyleColorU32(11, 0.5f) >> 24, 128u);  // no global alpha
}

#include "ui/theme_colour_alpha.h"

namespace {

TEST(PackRgbFloats, ClampsRoundsAndPacksRedLowWithFullAlpha) {
    EXPECT_EQ(PackRgbFloats(1.0f, 0.0f, 0.0f), 0xFF0000FFu);
    EXPECT_EQ(PackRgbFloats(0.0f, 0.5f, 2.0f), 0xFFFF8000u) << "0.5 rounds half up to 128, 2 clamps to 255";
    EXPECT_EQ(PackRgbFloats(-1.0f, 0.002f, 0.998f), 0xFFFE0100u) << "below 0 is 0; 0.002 rounds to 1, 0.998 to 254";
    EXPECT_EQ(PackRgbFloats(std::nanf(""), 0.0f, 0.0f), 0xFF000000u) << "not a number packs as 0";
}

}  // namespace
