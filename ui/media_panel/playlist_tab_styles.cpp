/*
 * Turns theme colours and scaled sizes into ImGui style pushes for the search field and the
 * accented button, and measures the wordmark with fallback fonts. The push functions leave their
 * entries on ImGui's stacks, so each needs a matching pop after the widget is drawn.
 */
#include "ui/media_panel/playlist_tab_styles.h"

#include <algorithm>
#include <cmath>

#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/kit_scale.h"

namespace {

// The factor multiplies the theme's own alpha, so 0 hides a colour and 0.88 fades it while its hue
// stays.
ImVec4 StyleColour(int slot, float alpha_factor = 1.0f) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImVec4(colour.r, colour.g, colour.b, colour.a * alpha_factor);
}

constexpr int kClassicTheme = 0;
constexpr int kFrameBackground = 3;
constexpr int kFrameBorder = 4;
constexpr int kDisabledText = 10;
constexpr int kPrimaryBackground = 12;
constexpr int kPrimaryText = 13;

}  // namespace

void PushSearchFieldStyle(float scale) {
    const float height = kit::ScaledS1(32.0f, scale);
    // ImGui makes a frame as tall as the font plus twice this padding: a height of 32 with a font
    // of 16 gives 8 above and below. A font taller than the field gets 0 rather than a negative
    // padding.
    ImGui::PushStyleVar(
        ImGuiStyleVar_FramePadding,
        ImVec2(kit::ScaledS1(32.0f, scale), std::max(std::round((height - ImGui::GetFontSize()) / 2.0f), 0.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, kit::ScaledS1(8.0f, scale));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(kit::ScaledS1(1.0f, scale), 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, StyleColour(kFrameBackground));
    ImGui::PushStyleColor(ImGuiCol_Border, StyleColour(kFrameBorder));
    // The field's own hint stays invisible; the decoration draws its own.
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, StyleColour(kDisabledText, 0.0f));
}

int PushOpenPlayButtonStyle() {
    // Nothing is pushed here, so the caller must pop the returned count and not a fixed five.
    if (ActiveThemeId() == kClassicTheme) return 0;
    ImGui::PushStyleColor(ImGuiCol_Button, StyleColour(kPrimaryBackground));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, StyleColour(kPrimaryBackground, 0.88f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, StyleColour(kPrimaryBackground, 0.76f));
    ImGui::PushStyleColor(ImGuiCol_Border, StyleColour(kPrimaryBackground));
    ImGui::PushStyleColor(ImGuiCol_Text, StyleColour(kPrimaryText));
    return 5;
}

BrandLockupLayout MeasureBrandLockupWithFonts(ImVec2 centre, float height, BrandLockupFonts fonts, float max_width) {
    // `fonts` is a copy, so filling in a face does not change the caller's pair.
    if (fonts.face_600 == nullptr) fonts.face_600 = ImGui::GetFont();
    if (fonts.face_300 == nullptr) fonts.face_300 = ImGui::GetFont();
    return MeasureBrandLockup(centre.x, centre.y, height, fonts, max_width);
}
