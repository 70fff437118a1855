/*
 * Turns a value and its limit into a text line, a bar and a graph. DrawResourceMeter first stores
 * the value in the caller's history, then derives one fill fraction and from it one colour, which
 * the figures, the bar and the graph share. The bar shows the fraction of the limit, while the
 * graph is scaled to its own largest value, so the two cannot be compared by eye. The history
 * grows by one per call, so the time it spans follows how often the meter is drawn, and each meter
 * needs its own vector.
 */
#include "ui/inspector/resource_meter.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"

namespace {

// Both thresholds are fractions of the limit; the alarm one also decides when the "!" appears, so
// colour and mark turn together.
constexpr float kWarmFrom = 0.7f;
constexpr float kAlarmFrom = 0.9f;
constexpr float kBarHeight = 7.0f;
constexpr float kGraphGap = 3.0f;
constexpr float kGraphHeight = 34.0f;
constexpr float kRounding = 3.0f;

constexpr int kLabelSlot = kThemeSecondaryText;
constexpr int kWarningSlot = kThemeOrange;
constexpr int kAlarmSlot = kThemeRed;
constexpr int kAlarmTextSlot = kThemeNegative;
constexpr int kBarSlot = kThemeFieldBackground;
constexpr int kOutlineSlot = kThemeBorder;
constexpr int kGraphSlot = kThemeDeepestBackground;
constexpr int kGridSlot = kThemeSeparator;

ThemeColour Blend(const ThemeColour& from, const ThemeColour& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, 1.0f};
}

ImU32 Packed(const ThemeColour& c, float alpha = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

struct MeterBox {
    ImVec2 at;
    float width = 0.0f;
    float s = 1.0f;
};

void DrawTextLine(const char* label, float value, float limit, const char* unit, float fill, const ThemeColour& colour,
                  const MeterBox& box) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kLabelSlot, 1.0f));
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.2f / %.2f %s", value, limit, unit);
    const bool alarm = fill >= kAlarmFrom;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float width = ImGui::CalcTextSize(figures).x;
    if (alarm) width += spacing + ImGui::CalcTextSize("!").x;
    ImGui::SameLine();
    const float right = box.at.x + box.width - width;
    // Right-aligned unless that would run into the label: in a 200 px box at x 10, figures 80 wide
    // start at 130, or after the label if it reaches further.
    ImGui::SetCursorScreenPos(ImVec2(std::max(right, ImGui::GetCursorScreenPos().x), ImGui::GetCursorScreenPos().y));
    ImGui::PushStyleColor(ImGuiCol_Text, Packed(colour));
    ImGui::TextUnformatted(figures);
    ImGui::PopStyleColor();
    if (!alarm) return;
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kAlarmTextSlot, 1.0f));
    ImGui::TextUnformatted("!");
    ImGui::PopStyleColor();
}

void DrawBar(ImDrawList* list, const ImVec2& at, float width, float fill, const ThemeColour& colour, float s) {
    const ImVec2 end(at.x + width, at.y + kBarHeight * s);
    list->AddRectFilled(at, end, ThemeStyleColorU32(kBarSlot, 1.0f), kRounding);
    if (fill > 0.002f) {
        const float x = at.x + fill * width;
        const ImU32 dark = Packed({colour.r * 0.35f, colour.g * 0.35f, colour.b * 0.35f, 1.0f});
        const ImU32 full = Packed(colour);
        list->AddRectFilledMultiColor(at, ImVec2(x, end.y), dark, full, full, dark);
        list->AddLine(ImVec2(x, at.y), ImVec2(x, end.y), full, 2.0f);
    }
    list->AddRect(at, end, ThemeStyleColorU32(kOutlineSlot, 1.0f), kRounding, 0, 1.0f);
}

void DrawGraph(ImDrawList* list, const ImVec2& at, float width, const std::vector<float>& history, float limit,
               const ThemeColour& colour, float s) {
    const float height = kGraphHeight * s;
    const ImVec2 end(at.x + width, at.y + height);
    list->AddRectFilled(at, end, ThemeStyleColorU32(kGraphSlot, 1.0f), kRounding);
    for (int i = 1; i <= 3; ++i) {
        const float y = at.y + height * static_cast<float>(i) / 4.0f;
        list->AddLine(ImVec2(at.x, y), ImVec2(end.x, y), ThemeStyleColorU32(kGridSlot, 1.0f), 1.0f);
    }
    const size_t n = history.size();
    if (n >= 2) {
        // The floor of 2 % of the limit keeps tiny values low: with a limit of 100 and a peak of
        // 0.5 the scale is 2, so the peak reaches about a quarter. The last term keeps the divisor
        // positive when all is zero.
        const float scale = std::max({*std::max_element(history.begin(), history.end()), 0.02f * limit, 0.0001f});
        // Points span the full width whatever their number: at 357 px, two are 357 apart and 120
        // are 3 apart.
        const float step = width / static_cast<float>(std::max<size_t>(n - 1, 1));
        std::vector<ImVec2> points(n);
        for (size_t i = 0; i < n; ++i)
            points[i] = ImVec2(at.x + static_cast<float>(i) * step, end.y - MeterGraphRise(history[i], scale, s));
        const ImU32 area = Packed(colour, 0.22f);
        // One quad per segment, since the whole area under the line need not be convex.
        for (size_t i = 0; i + 1 < n; ++i)
            list->AddQuadFilled(points[i], points[i + 1], ImVec2(points[i + 1].x, end.y), ImVec2(points[i].x, end.y),
                                area);
        list->AddPolyline(points.data(), static_cast<int>(n), Packed(colour), 0, 1.8f * s);
    }
    list->AddRect(at, end, ThemeStyleColorU32(kOutlineSlot, 1.0f), kRounding, 0, 1.0f);
}

}  // namespace

void AppendMeterHistory(std::vector<float>& history, float value) {
    history.push_back(value);
    // A vector handed in too long is cut in one go: of 130 values the first 10 are dropped.
    if (history.size() > kResourceMeterHistoryLength)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kResourceMeterHistoryLength));
}

float ResourceMeterFill(float value, float limit) {
    return limit > 0.0f ? std::clamp(value / limit, 0.0f, 1.0f) : 0.0f;
}

ThemeColour ResourceMeterColour(const ThemeColour& base, float fill, const ThemeColour& warning,
                                const ThemeColour& alarm) {
    if (fill < kWarmFrom) return {base.r, base.g, base.b, 1.0f};
    // Warming runs from 0.7 to 0.9: 6 of 8 is 0.75, a quarter of the way to `warning`. Both
    // formulas give `warning` at 0.9, so the colour does not jump there.
    if (fill < kAlarmFrom) return Blend(base, warning, (fill - kWarmFrom) / (kAlarmFrom - kWarmFrom));
    return Blend(warning, alarm, std::clamp((fill - kAlarmFrom) / (1.0f - kAlarmFrom), 0.0f, 1.0f));
}

float MeterGraphRise(float value, float scale, float s) {
    // Keeps one scaled pixel free at top and bottom: at s 1, zero rises 1, half the scale 17 and
    // the full scale 33. `scale` must be positive.
    return s + (kGraphHeight * s - 2.0f * s) * std::clamp(value / scale, 0.0f, 1.0f);
}

void DrawResourceMeter(const char* label, float value, float limit, const char* unit, std::vector<float>& history,
                       const float base[4]) {
    AppendMeterHistory(history, value);
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    // Taken before the text moves the cursor, because the right alignment and the bar's left edge
    // both need the starting x.
    MeterBox box{ImGui::GetCursorScreenPos(), std::max(40.0f * s, ImGui::GetContentRegionAvail().x), s};
    const float fill = ResourceMeterFill(value, limit);
    const ThemeColour colour = ResourceMeterColour({base[0], base[1], base[2], base[3]}, fill,
                                                   ThemeStyleColor(kWarningSlot), ThemeStyleColor(kAlarmSlot));
    ImGui::PushID(label);
    DrawTextLine(label, value, limit, unit, fill, colour, box);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 bar(box.at.x, ImGui::GetCursorScreenPos().y);
    DrawBar(list, bar, box.width, fill, colour, s);
    DrawGraph(list, ImVec2(bar.x, bar.y + (kBarHeight + kGraphGap) * s), box.width, history, limit, colour, s);
    // Draw-list shapes take no layout space; this reserves their 44 scaled pixels (7 + 3 + 34), or
    // the next widget would overlap them.
    ImGui::Dummy(ImVec2(box.width, (kBarHeight + kGraphGap + kGraphHeight) * s));
    ImGui::PopID();
}
