/*
 * Builds the faint copies of a watermark text that are drawn behind it, and holds the font pointer
 * the watermark shares. DrawWatermarkText reads the legibility and opacity preferences on each
 * call, has WatermarkShadowOffsets turn them into offsets and colours, and adds one text per pass
 * to the draw list. Pass building touches no shared state, so it gives the same result for the
 * same arguments.
 */
#include "viewer/watermark_text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "model/watermark_preset.h"
#include "settings/preference_store.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

ImFont* watermark_font = nullptr;

uint32_t WithAlpha(uint32_t rgb, int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

}  // namespace

int32_t ScaledOpacity(float opacity, int32_t maximum) {
    // Clamping lets NaN through, and converting NaN to an integer is undefined, so it has to be
    // caught first.
    if (!std::isfinite(opacity)) return 0;
    return static_cast<int32_t>(std::clamp(opacity, 0.0f, 1.0f) * static_cast<float>(maximum));
}

std::vector<WatermarkShadowPass> WatermarkShadowOffsets(int32_t legibility, float opacity, float font_size,
                                                        uint32_t text_colour, bool is_text) {
    std::vector<WatermarkShadowPass> passes;
    if (!is_text || legibility == kLegibilityOff) return passes;
    const double luminance =
        (0.2126 * (text_colour & 0xFF) + 0.7152 * ((text_colour >> 8) & 0xFF) + 0.0722 * ((text_colour >> 16) & 0xFF)) /
        255.0;
    // White text has luminance 1.0 and so gets black passes.
    const uint32_t contrast = luminance >= 0.5 ? 0x000000u : 0xFFFFFFu;
    if (legibility == kLegibilityShadow) {
        passes.push_back({1.0f, 1.0f, WithAlpha(contrast, ScaledOpacity(opacity, 80))});
        return passes;
    }
    // Size 40 gives 2.5, rounded to 3; size 4 gives 0.25, rounded to 0 and raised to 1 so the
    // outline never collapses onto the text.
    const float step = std::max(1.0f, std::round(font_size * 0.0625f));
    const uint32_t colour = WithAlpha(contrast, ScaledOpacity(opacity, 160));
    constexpr std::array<std::array<float, 2>, 8> kDirections = {
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    for (const auto& direction : kDirections) passes.push_back({direction[0] * step, direction[1] * step, colour});
    return passes;
}

ImFont* WatermarkFont() { return watermark_font; }

void SetWatermarkFont(ImFont* font) { watermark_font = font; }

void DrawWatermarkText(ImDrawList* draw_list, ImFont* font, float size, const ImVec2& position,
                       const std::string& text) {
    if (draw_list == nullptr) return;
    const PreferenceValues& preferences = Preferences();
    // With legibility off the list is empty and nothing is drawn.
    for (const WatermarkShadowPass& pass : WatermarkShadowOffsets(preferences.watermark_layout.legibility,
                                                                  preferences.watermark_opacity, size, kWhite, true)) {
        draw_list->AddText(font, size, ImVec2(position.x + pass.dx, position.y + pass.dy), pass.colour, text.c_str());
    }
}
