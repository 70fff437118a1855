#include "ui/toolkit/settings_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/readable_slider.h"
#include "ui/toolkit/switch_drawing.h"

namespace {

constexpr float kRowHintSize = 0.86f;
// The rows stand on the settings cards, whose fill this is.
constexpr int kRowSurface = 3;
constexpr int kRowHintColour = 9;

ImVec2 RowWrappedSize(const char* text, float size, float width, const char* end = nullptr) {
    return ImGui::GetFont()->CalcTextSizeA(size, 1e9f, std::max(width, 1.0f), text, end);
}

// Where a label's shown text ends: before its "##" id, if it has one.
const char* ShownEnd(const char* label) {
    const char* id = std::strstr(label, "##");
    return id != nullptr ? id : label + std::strlen(label);
}

void DrawRowHint(const char* hint, float width) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeStyleColorU32(kRowHintColour, 1.0f)));
    PushFontScaled(nullptr, kRowHintSize);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextUnformatted(hint);
    ImGui::PopTextWrapPos();
    PopFontScaled();
    ImGui::PopStyleColor();
}

}  // namespace

float RowHintHeight(const char* hint, float width) {
    if (hint == nullptr || hint[0] == '\0') return 0.0f;
    return RowWrappedSize(hint, ImGui::GetFontSize() * kRowHintSize, width).y + ImGui::GetStyle().ItemSpacing.y;
}

bool DrawToggleRow(const ToggleRowSpec& row, bool& value, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const ImVec2 switch_size = SwitchSize(s);
    const float sw = switch_size.x, sh = switch_size.y;
    const float width = ImGui::GetContentRegionAvail().x;
    const float column = std::max(width - sw - std::round(16 * s), std::round(80 * s));
    const float label_h = RowWrappedSize(row.label, ImGui::GetFontSize(), column, ShownEnd(row.label)).y;
    const float height = std::max(sh, label_h + RowHintHeight(row.hint, column));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!row.enabled);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column);
    ImGui::TextUnformatted(row.label, ShownEnd(row.label));
    ImGui::PopTextWrapPos();
    if (row.hint != nullptr && row.hint[0] != '\0') DrawRowHint(row.hint, column);
    ImGui::EndDisabled();
    ImGui::EndGroup();
    // The whole row is one item, drawn last so the search marks all of it.
    ImGui::SetCursorScreenPos(at);
    ImGui::PushID(row.label);
    ImGui::InvisibleButton("##toggle_row", ImVec2(std::max(width, 1.0f), height));
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    const bool clicked = row.enabled && ImGui::IsItemClicked(ImGuiMouseButton_Left);
    if (clicked) value = !value;
    DrawSwitch(ImGui::GetWindowDrawList(), ImVec2(at.x + width - sw, at.y + std::round((height - sh) * 0.5f)), s, value,
               hovered, row.enabled, ThemeColorU32(kRowSurface));
    if (hovered && row.tooltip != nullptr) ImGui::SetTooltip("%s", row.tooltip);
    return clicked;
}

bool DrawSliderRow(const SliderRowSpec& row, int32_t& value, float scale) {
    (void)scale;
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!row.enabled);
    ImGui::TextUnformatted(row.label);
    if (row.right_text != nullptr) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", row.right_text);
    }
    ImGui::SetNextItemWidth(-1.0f);
    const bool changed = ReadableSliderInt(row.id, &value, row.low, row.high, row.format, row.flags);
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    if (row.hint != nullptr && row.hint[0] != '\0') DrawRowHint(row.hint, ImGui::GetContentRegionAvail().x);
    ImGui::EndDisabled();
    ImGui::EndGroup();
    if (hovered && row.tooltip != nullptr) ImGui::SetTooltip("%s", row.tooltip);
    return changed;
}

void KeepRowHeight(float top_y, float height) {
    const float y = ImGui::GetCursorPosY();
    if (y < top_y + height) {
        ImGui::SetCursorPosY(top_y + height);
        ImGui::Dummy(ImVec2(0, 0));
    }
}

bool DrawPrefsComboRow(const ComboRowSpec& row, int32_t& shown) {
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!row.enabled);
    ImGui::TextUnformatted(row.label);
    ImGui::SetNextItemWidth(-1.0f);
    int current = std::clamp<int>(shown, 0, std::max(row.count - 1, 0));
    const bool changed = ImGui::Combo(row.id, &current, row.items, row.count) && current != shown;
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    shown = current;
    if (row.hint != nullptr && row.hint[0] != '\0') DrawRowHint(row.hint, ImGui::GetContentRegionAvail().x);
    ImGui::EndDisabled();
    ImGui::EndGroup();
    if (hovered && row.tooltip != nullptr) ImGui::SetTooltip("%s", row.tooltip);
    return changed;
}
