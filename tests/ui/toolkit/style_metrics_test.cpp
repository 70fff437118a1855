/*
 * Applies the style metrics to ImGui styles and checks the sizes per scale and the colours per
 * theme. Most tests fill a separate ImGuiStyle through ApplyStyleMetricsTo with a palette passed
 * in, so they depend on neither the active theme nor a running ImGui session. The last one goes
 * through ApplyUiStyleMetrics, which works on the active theme and the current ImGui style and so
 * needs both set up first.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"
#include "ui/toolkit/style_metrics.h"

namespace {

ImVec4 Colour(const ThemePalette& palette, int slot) {
    const ThemeColour& c = palette.style[slot];
    return ImVec4(c.r, c.g, c.b, c.a);
}

// Compares exactly, without a tolerance, since the colours are expected to be carried over from
// the palette and not recomputed.
void ExpectColour(const ImVec4& actual, const ImVec4& expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
    EXPECT_EQ(actual.w, expected.w) << what;
}

// Starts from a fresh style each time, so nothing from an earlier scale or theme can reach the
// result.
ImGuiStyle StyleAt(float scale, int32_t theme = kThemeDark) {
    ImGuiStyle style;
    ApplyStyleMetricsTo(style, ThemePaletteFor(theme), scale);
    return style;
}

}  // namespace

TEST(StyleMetrics, SizesScaleAboveOneOnlyAndTruncate) {
    struct Row {
        float scale;
        ImVec2 frame_padding;
        float window_rounding;
        ImVec2 item_inner_spacing;
    };
    // At 1.25 the vertical padding is 6 x 1.25 = 7.5 and must be cut to 7, not rounded to 8.
    // Scales below one, 0 included, give the same sizes as 1.
    for (const Row& row :
         {Row{1.0f, {12, 6}, 8, {8, 6}}, Row{1.5f, {18, 9}, 12, {12, 9}}, Row{1.25f, {15, 7}, 10, {10, 7}},
          Row{0.75f, {12, 6}, 8, {8, 6}}, Row{0.0f, {12, 6}, 8, {8, 6}}}) {
        const ImGuiStyle style = StyleAt(row.scale);
        EXPECT_EQ(style.FramePadding.x, row.frame_padding.x) << row.scale;
        EXPECT_EQ(style.FramePadding.y, row.frame_padding.y) << row.scale;
        EXPECT_EQ(style.WindowRounding, row.window_rounding) << row.scale;
        EXPECT_EQ(style.ItemInnerSpacing.x, row.item_inner_spacing.x) << row.scale;
        EXPECT_EQ(style.ItemInnerSpacing.y, row.item_inner_spacing.y) << row.scale;
    }
    const ImGuiStyle one = StyleAt(1.0f);
    EXPECT_EQ(one.FrameRounding, 6.0f);
    EXPECT_EQ(one.ScrollbarRounding, 12.0f);
    EXPECT_EQ(one.FrameBorderSize, 1.0f);
    EXPECT_EQ(one.WindowMenuButtonPosition, ImGuiDir_None);
    EXPECT_EQ(one.ButtonTextAlign.x, 0.5f);
}

// Sizes must be worked out from fixed base values and not from what the style holds. If they were
// multiplied in place, the second call at 1.5 would turn 18 into 27, and the call at 1 would not
// bring back 12.
TEST(StyleMetrics, RepeatedCallsNeverCompound) {
    ImGuiStyle style;
    ApplyStyleMetricsTo(style, ThemePaletteFor(kThemeDark), 1.5f);
    ApplyStyleMetricsTo(style, ThemePaletteFor(kThemeDark), 1.5f);
    EXPECT_EQ(style.FramePadding.x, 18.0f);
    ApplyStyleMetricsTo(style, ThemePaletteFor(kThemeDark), 1.0f);
    EXPECT_EQ(style.FramePadding.x, 12.0f);
}

TEST(StyleMetrics, StyleColoursComeFromThePaletteAndTheRestStayLibraryDark) {
    // Reference for the entries that the theme leaves alone, filled by ImGui itself.
    ImGuiStyle library_dark;
    ImGui::StyleColorsDark(&library_dark);
    for (const int32_t theme : {kThemeDark, kThemeLight, kThemeNeon}) {
        const ThemePalette& palette = ThemePaletteFor(theme);
        const ImGuiStyle style = StyleAt(1.0f, theme);
        ExpectColour(style.Colors[ImGuiCol_Text], Colour(palette, 7), "text");
        ExpectColour(style.Colors[ImGuiCol_WindowBg], Colour(palette, 1), "window");
        ExpectColour(style.Colors[ImGuiCol_ChildBg], Colour(palette, 27), "child");
        ExpectColour(style.Colors[ImGuiCol_MenuBarBg], Colour(palette, 0), "menu bar");
        ExpectColour(style.Colors[ImGuiCol_ButtonActive], Colour(palette, 6), "button active");
        ExpectColour(style.Colors[ImGuiCol_HeaderActive], Colour(palette, 14), "header active");
        ExpectColour(style.Colors[ImGuiCol_SliderGrabActive], Colour(palette, 11), "slider active");
        ExpectColour(style.Colors[ImGuiCol_TabHovered], Colour(palette, 3), "tab hovered");
        ExpectColour(style.Colors[ImGuiCol_NavHighlight], Colour(palette, 11), "nav");
        for (const ImGuiCol tab : {ImGuiCol_Tab, ImGuiCol_TabActive, ImGuiCol_TabUnfocused, ImGuiCol_TabUnfocusedActive,
                                   ImGuiCol_ResizeGrip}) {
            // Only the alpha is checked: at 0 the entry is invisible whatever its other channels
            // hold.
            EXPECT_EQ(style.Colors[tab].w, 0.0f) << tab;
        }
        // Keeps the red, green and blue of slot 11 but replaces the palette's alpha with a fixed
        // 0.35; the two dimming colours below do the same with slot 0 and 0.6.
        ImVec4 selected = Colour(palette, 11);
        selected.w = 0.35f;
        ExpectColour(style.Colors[ImGuiCol_TextSelectedBg], selected, "selected text");
        ImVec4 dim = Colour(palette, 0);
        dim.w = 0.6f;
        ExpectColour(style.Colors[ImGuiCol_ModalWindowDimBg], dim, "modal dim");
        ExpectColour(style.Colors[ImGuiCol_NavWindowingDimBg], dim, "windowing dim");
        // These entries must equal ImGui's dark defaults under every theme in the loop, the light
        // one included.
        for (const ImGuiCol kept :
             {ImGuiCol_PlotLines, ImGuiCol_PlotHistogram, ImGuiCol_TableRowBgAlt, ImGuiCol_NavWindowingHighlight}) {
            ExpectColour(style.Colors[kept], library_dark.Colors[kept], "library dark");
        }
    }
}

TEST(StyleMetrics, ThemeSwitchReachesTheCurrentStyle) {
    // Provides the ImGui context, without which there is no current style to write to.
    testsupport::HeadlessFrames frames;
    SetActiveThemeId(kThemeDark);
    ApplyUiStyleMetrics(1.0f);
    // The dark colours are already in the style at this point, so the checks below pass only if
    // the second call overwrites them.
    SetActiveThemeId(kThemeLight);
    ApplyUiStyleMetrics(1.0f);
    const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // ImGui's default packing puts alpha in the top byte, then blue, green and red, which is why
    // the bytes stand in reverse order to the RGB value.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(window), 0xFFBDB8B4u);  // B4B8BD
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Tab].w, 0.0f);
    // The active theme outlives the test, so it is set back to dark for whatever runs next.
    SetActiveThemeId(kThemeDark);
}
