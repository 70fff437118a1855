/*
 * Draws a playlist row's decorations straight into a draw list, in screen coordinates, and keeps
 * no state between calls. Later shapes cover earlier ones, so within each function the fill comes
 * first and lines or text go on top. The functions taking `s` size themselves through RoundScaled,
 * while the classic ones use fixed pixel sizes.
 */
#include "ui/media_panel/playlist_row_marks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "playlist/playlist_row_geometry.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"

// `current` wins over `hovered`, and a row that is neither gets no background at all.
void DrawRowBackground(ImDrawList* draw_list, ImVec2 min, ImVec2 max, bool current, bool hovered, float s) {
    const float rounding = RoundScaled(8.0f, s);
    if (current) {
        draw_list->AddRectFilled(min, max, ThemeColorWithAlpha(kThemeAccent, 0.1f), rounding);
        // The border is at least one pixel wide, so a small scale cannot round it away.
        draw_list->AddRect(min, max, ThemeColorWithAlpha(kThemeAccent, 0.4f), rounding, 0,
                           std::max(RoundScaled(1.0f, s), 1.0f));
    } else if (hovered) {
        draw_list->AddRectFilled(min, max, ThemeColorU32(kThemeFieldBackground), rounding);
    }
}

// Unlike the skinned version this fills in every state, falling back to the plain frame colour.
void DrawClassicRowBackground(ImDrawList* draw_list, ImVec2 min, ImVec2 max, bool current, bool hovered) {
    const ImGuiCol colour = current ? ImGuiCol_HeaderActive : hovered ? ImGuiCol_HeaderHovered : ImGuiCol_FrameBg;
    draw_list->AddRectFilled(min, max, ImGui::GetColorU32(colour), 5.0f);
}

// The fill is translucent, so whatever was drawn before it still shows through.
void DrawPickedRowFrame(ImDrawList* draw_list, ImVec2 min, ImVec2 max, float rounding, float s) {
    draw_list->AddRectFilled(min, max, ThemeColorWithAlpha(kThemeAccent, 0.22f), rounding);
    const float t = std::max(RoundScaled(2.0f, s), 2.0f);
    // A stroke is centred on its path, so the path moves in by half the thickness to keep the
    // frame inside the row. With t = 2 and rounding 8 the path is inset by 1 and rounded by 7.
    const ImVec2 inset(t / 2.0f, t / 2.0f);
    draw_list->AddRect(ImVec2(min.x + inset.x, min.y + inset.y), ImVec2(max.x - inset.x, max.y - inset.y),
                       ThemeColorU32(kThemeAccent), std::max(rounding - t / 2.0f, 0.0f), 0, t);
}

// The current row shows a right-pointing triangle instead of its number, and `font` is then not
// used.
void DrawRowNumberBadge(ImDrawList* draw_list, ImVec2 min, ImVec2 max, int32_t number, bool current, float s,
                        ImFont* font) {
    const float cx = std::round((min.x + max.x) / 2.0f);
    const float cy = std::round((min.y + max.y) / 2.0f);
    if (current) {
        const float q = RoundScaled(9.0f, s);
        draw_list->AddTriangleFilled(ImVec2(cx - 0.4f * q, cy - 0.55f * q), ImVec2(cx + 0.6f * q, cy),
                                     ImVec2(cx - 0.4f * q, cy + 0.55f * q), ThemeColorU32(kThemeAccent));
        return;
    }
    char text[16];
    // Pads to two digits: 7 gives "07", while 123 stays "123".
    std::snprintf(text, sizeof text, "%02d", number);
    const float size = RoundScaled(12.0f, s);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    draw_list->AddText(font, size, ImVec2(std::round(cx - extent.x / 2.0f), std::round(cy - extent.y / 2.0f)),
                       ThemeColorU32(kThemeDimText), text);
}

void DrawClassicRowNumber(ImDrawList* draw_list, ImVec2 min, float height, int32_t number, bool current) {
    // Rounded on the left corners only, so the right edge of the 85 pixel block is straight.
    draw_list->AddRectFilled(min, ImVec2(min.x + 85.0f, min.y + height), ThemeColorU32(current ? 125 : 124), 5.0f,
                             ImDrawFlags_RoundCornersLeft);
    draw_list->AddLine(ImVec2(min.x + 42.0f, min.y + 10.0f), ImVec2(min.x + 42.0f, min.y + height - 10.0f),
                       ThemeColorU32(129), 2.0f);
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    const ImVec2 extent = ImGui::CalcTextSize(text);
    // Centres the number in the 40 pixels left of the divider: a text 16 wide starts 12 from the
    // row's edge.
    draw_list->AddText(ImVec2(min.x + (40.0f - extent.x) / 2.0f, min.y + (height - extent.y) / 2.0f),
                       ThemeColorWithAlpha(current ? 127 : 128, 1.0f), text);
}

// `frame` counts from zero, so frame 0 of 24 reads "1/24".
void DrawThumbnailFrameLabel(ImDrawList* draw_list, ImVec2 thumb_max, float bar_height, int32_t frame, int32_t count,
                             float s, ImFont* font) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", frame + 1, count);
    const float size = RoundScaled(10.0f, s);
    const float pad = RoundScaled(3.0f, s);
    const float margin = RoundScaled(2.0f, s);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    // The box is laid out backwards from the bottom right corner, above a strip of `bar_height`,
    // so longer text grows to the left.
    const ImVec2 max(thumb_max.x - margin, thumb_max.y - bar_height - margin);
    const ImVec2 min(max.x - extent.x - 2.0f * pad, max.y - extent.y - 2.0f * pad);
    draw_list->AddRectFilled(min, max, ThemeColorU32(136), RoundScaled(3.0f, s));
    draw_list->AddText(font, size, ImVec2(min.x + pad, min.y + pad), ThemeColorU32(137), text);
}
