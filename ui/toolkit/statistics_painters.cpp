#include "ui/toolkit/statistics_painters.h"

#include <algorithm>
#include <cmath>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/kit_scale.h"

namespace {

constexpr int kBarTrack = 5;
constexpr int kNeutral = 9;

uint32_t FillColourOf(int32_t kind) {
    switch (kind) {
    case kStatBarGood: return ThemeColorU32(19);
    case kStatBarKindOne: return ThemeColorU32(208);
    case kStatBarKindTwo: return ThemeColorU32(209);
    default: return ThemeColorU32(kNeutral);
    }
}

ImVec4 StatisticsStyleColour(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return ImVec4(c.r, c.g, c.b, c.a);
}

}  // namespace

void StatValuePainter::DrawStatValueLine(const char* text, int colour_slot) const {
    PushFontScaled(font_, 0.86f);
    ImGui::PushStyleColor(ImGuiCol_Text, StatisticsStyleColour(colour_slot));
    ImGui::TextUnformatted(text != nullptr ? text : "");
    ImGui::PopStyleColor();
    PopFontScaled();
}

void StatValuePainter::DrawStatValueWrapped(const char* text, int colour_slot) const {
    ImGui::PushTextWrapPos(0.0f);
    DrawStatValueLine(text, colour_slot);
    ImGui::PopTextWrapPos();
}

float StatValuePainter::DrawStatValue(const char* text, int colour_slot, float min_height) const {
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    DrawStatValueWrapped(text, colour_slot);
    const float used = ImGui::GetItemRectMax().y - top_left.y;
    ImGui::SetCursorScreenPos(top_left);
    const float height = std::max(used, min_height);
    ImGui::Dummy(ImVec2(width, height));
    return height;
}

StatBarDrawn StatBar::DrawStatBar(const StatBarStyle& style, float scale) const {
    const float s = kit::S1(scale);
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = std::round(s * style.height);
    const float r = std::max(std::round(s * style.row_height), h);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(w, r));

    StatBarDrawn drawn;
    drawn.row_min = origin;
    drawn.row_max = ImVec2(origin.x + w, origin.y + r);
    GlyphPen pen(ImGui::GetWindowDrawList(), &drawn.shapes);
    const float x = origin.x;
    const float top = std::round((r - h) / 2.0f + origin.y);
    pen.RectFilled(ImVec2(x, top), ImVec2(x + w, top + h), ThemeColorU32(kBarTrack), h / 2.0f);
    const float end = std::round(std::clamp(fraction, 0.0f, 1.0f) * w + x);
    if (end > x) pen.RectFilled(ImVec2(x, top), ImVec2(end, top + h), FillColourOf(kind), h / 2.0f);
    if (end_marker) {
        const float m = std::max(std::round(2.0f * s), 1.0f);
        pen.RectFilled(ImVec2(x + w - m, origin.y), ImVec2(x + w, origin.y + r), ThemeColorU32(kNeutral));
    }
    return drawn;
}
