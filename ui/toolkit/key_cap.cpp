/*
 * Draws a key's name on an outlined tile and sets such a tile into a line of tooltip text. The
 * sizes are worked out once in KeyCapMetricsFor, and both the width calculation and the drawing
 * take them, so the space reserved in the layout matches the tile drawn.
 */
#include "ui/toolkit/key_cap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/toolkit/style_scale.h"

KeyCapMetrics KeyCapMetricsFor(float font_size, float s) {
    KeyCapMetrics metrics;
    metrics.font_size = font_size;
    metrics.pad = ScaledPixels(4.0f, s);
    metrics.rounding = ScaledPixels(3.0f, s);
    // However small the scale, the outline stays at least one pixel thick.
    metrics.outline = std::max(ScaledPixels(1.0f, s), 1.0f);
    return metrics;
}

float KeyCapWidth(const std::string& key, const KeyCapMetrics& metrics) {
    const float text = ImGui::GetFont()->CalcTextSizeA(metrics.font_size, FLT_MAX, 0.0f, key.c_str()).x;
    return std::round(text + 2.0f * metrics.pad);
}

SessionUiRect DrawKeyCap(ImDrawList* list, ImVec2 text_at, const std::string& key, uint32_t ink,
                         const KeyCapMetrics& metrics) {
    const float half_pad = std::round(metrics.pad * 0.5f);
    const ImVec2 cap_min(text_at.x - metrics.pad, text_at.y - half_pad);
    const ImVec2 cap_max(cap_min.x + KeyCapWidth(key, metrics), text_at.y + metrics.font_size + half_pad);
    const uint32_t alpha = (ink >> IM_COL32_A_SHIFT) & 0xFF;
    // Keeps the ink's colour and scales its alpha by 40/255: opaque ink gives a tile alpha of 40,
    // ink at 128 gives 20.
    const uint32_t tile = (ink & ~IM_COL32_A_MASK) | ((alpha * 40 / 255) << IM_COL32_A_SHIFT);
    list->AddRectFilled(cap_min, cap_max, tile, metrics.rounding);
    list->AddRect(cap_min, cap_max, ink, metrics.rounding, 0, metrics.outline);
    list->AddText(ImGui::GetFont(), metrics.font_size, text_at, ink, key.c_str());
    return DrawnUiRect(cap_min.x, cap_min.y, cap_max.x, cap_max.y);
}

SessionUiRect TooltipLineWithKeyCap(const std::string& before, const std::string& key, const std::string& after,
                                    float s) {
    const KeyCapMetrics metrics = KeyCapMetricsFor(ImGui::GetFontSize(), s);
    const float gap = ImGui::CalcTextSize(" ").x;
    if (!before.empty()) {
        ImGui::TextUnformatted(before.c_str());
        // Joins the line only when something follows; otherwise the caller's next item would land
        // beside this text.
        if (!key.empty() || !after.empty()) ImGui::SameLine(0.0f, gap);
    }
    SessionUiRect cap;
    if (!key.empty()) {
        // Room above and below for the cap's outline, which stands past the line.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float width = KeyCapWidth(key, metrics);
        // Draw list calls take no layout space, so this item reserves the cap's width. The name
        // then starts one pad in, which puts the cap's left edge exactly at the old cursor.
        ImGui::Dummy(ImVec2(width, ImGui::GetTextLineHeight()));
        cap = DrawKeyCap(ImGui::GetWindowDrawList(), ImVec2(at.x + metrics.pad, at.y), key,
                         ImGui::GetColorU32(ImGuiCol_Text), metrics);
        if (!after.empty()) ImGui::SameLine(0.0f, gap);
    }
    if (!after.empty()) ImGui::TextUnformatted(after.c_str());
    return cap;
}
