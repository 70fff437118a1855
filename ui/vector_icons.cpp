#include "ui/vector_icons.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"

namespace {

float Prime(float scale) { return scale > 0.0f ? scale : 1.0f; }

void DrawPlayDisc(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, bool playing, bool hovered, bool held) {
    const ImVec2 centre((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    const float radius = std::min(p1.x - p0.x, p1.y - p0.y) * 0.5f;
    if (radius <= 0.0f) return;
    float shade = 1.0f;
    if (held) {
        shade = 0.8f;
    } else if (hovered) {
        shade = 0.9f;
    }
    const ImVec4 accent = ImGui::ColorConvertU32ToFloat4(ThemePackedColour(kThemeAccent));
    const ImU32 disc =
        ImGui::ColorConvertFloat4ToU32(ImVec4(accent.x * shade, accent.y * shade, accent.z * shade, 1.0f));
    draw_list->AddCircleFilled(centre, radius, disc, 32);
    const ImU32 glyph = ThemePackedColour(kThemeTextOnAccent);
    const float g = radius * 0.42f;
    if (playing) {
        const float bar = g * 0.36f;
        draw_list->AddRectFilled(ImVec2(centre.x - g * 0.75f, centre.y - g),
                                 ImVec2(centre.x - g * 0.75f + bar, centre.y + g), glyph);
        draw_list->AddRectFilled(ImVec2(centre.x + g * 0.75f - bar, centre.y - g),
                                 ImVec2(centre.x + g * 0.75f, centre.y + g), glyph);
    } else {
        // The triangle sits a little right of centre so it looks centred.
        draw_list->AddTriangleFilled(ImVec2(centre.x - g * 0.7f, centre.y - g),
                                     ImVec2(centre.x - g * 0.7f, centre.y + g), ImVec2(centre.x + g * 1.1f, centre.y),
                                     glyph);
    }
}

}  // namespace

void DrawLoopGlyph(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float thickness) {
    const float w = p1.x - p0.x;
    const float h = p1.y - p0.y;
    if (w <= 0.0f || h <= 0.0f) return;
    // Two arcs of a rounded loop, each ending in an arrow head.
    const float top = p0.y + h * 0.3f;
    const float bottom = p0.y + h * 0.7f;
    const float left = p0.x + w * 0.15f;
    const float right = p0.x + w * 0.85f;
    draw_list->AddLine(ImVec2(left, bottom), ImVec2(left, top + h * 0.08f), colour, thickness);
    draw_list->AddLine(ImVec2(left, top), ImVec2(right - w * 0.12f, top), colour, thickness);
    draw_list->AddLine(ImVec2(right, top), ImVec2(right, bottom - h * 0.08f), colour, thickness);
    draw_list->AddLine(ImVec2(right, bottom), ImVec2(left + w * 0.12f, bottom), colour, thickness);
    const float head = std::min(w, h) * 0.16f;
    draw_list->AddTriangleFilled(ImVec2(right, top), ImVec2(right - head * 1.4f, top - head),
                                 ImVec2(right - head * 1.4f, top + head), colour);
    draw_list->AddTriangleFilled(ImVec2(left, bottom), ImVec2(left + head * 1.4f, bottom - head),
                                 ImVec2(left + head * 1.4f, bottom + head), colour);
}

void DrawVectorIcon(ImDrawList* draw_list, int kind, const ImVec2& p0, const ImVec2& p1, bool on, bool hovered,
                    bool held, float scale) {
    if (draw_list == nullptr) return;
    if (kind == kVectorIconPlayPause) {
        DrawPlayDisc(draw_list, p0, p1, on, hovered, held);
    } else if (kind == kVectorIconLoop) {
        const ImU32 colour = ThemePackedColour(on || hovered ? kThemeText : kThemeSecondaryText);
        DrawLoopGlyph(draw_list, p0, p1, colour, std::max(1.5f * scale, 1.0f));
    }
}

void DrawEllipsisDots(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float scale) {
    if (draw_list == nullptr) return;
    const float s = Prime(scale);
    const float radius = std::max(std::round(1.6f * s), 1.0f);
    const float spacing = std::round(5.0f * s);
    const ImVec2 centre((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    for (int i = -1; i <= 1; ++i) {
        draw_list->AddCircleFilled(ImVec2(centre.x + spacing * static_cast<float>(i), centre.y), radius, colour, 12);
    }
}
