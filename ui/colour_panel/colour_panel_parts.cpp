/*
 * Draws the panel's small controls by submitting an ImGui item first and then painting over its
 * rectangle with the window's draw list. Painting submits no item, so a caller can follow a
 * control directly with Keep and Hint, which work on the item submitted last. Edits and rectangles
 * go into the ColorPanelOutput passed in.
 */
#include "ui/colour_panel/colour_panel_parts.h"

#include <imgui_internal.h>

#include "model/grade_param_table.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/inspector_row_pieces.h"

namespace colour_panel {

ScopeRect LastItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

void Keep(ColorPanelOutput& out, const char* name, const ScopeRect& rect) { out.rectangles.emplace_back(name, rect); }

void Hint(ColorPanelOutput& out, const std::string& text) {
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    out.ShowGradeTooltip(text);
}

uint32_t Slot(int slot, float alpha) { return ThemeStyleColorU32(slot, alpha); }

// The rectangle is known only after InvisibleButton has run, so the fill and the label are painted
// afterwards. A lit fill wins over the hover fill, and the disabled text colour wins over both lit
// and plain text.
bool FlatButton(const char* id, const char* label, ImVec2 size, bool lit, bool enabled, uint32_t lit_fill,
                uint32_t text_colour, float rounding, float font_scale) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::InvisibleButton(id, size);
    ImGui::EndDisabled();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (lit) list->AddRectFilled(a, b, lit_fill, rounding);
    else if (enabled && ImGui::IsItemHovered())
        list->AddRectFilled(a, b, Slot(kThemeHoveredBackground), rounding);
    ImFont* font = ImGui::GetFont();
    const float size_px = ImGui::GetFontSize() * font_scale;
    const ImVec2 t = font->CalcTextSizeA(size_px, 1e9f, 0.0f, label);
    const uint32_t colour = !enabled ? Slot(kThemeDisabledText) : (lit ? Slot(kThemeTextOnAccent) : text_colour);
    // Rounding the centred position puts the text on whole pixels, which keeps the glyphs sharp.
    list->AddText(font, size_px,
                  ImVec2(std::round(a.x + (b.x - a.x - t.x) / 2), std::round(a.y + (b.y - a.y - t.y) / 2)), colour,
                  label);
    return pressed && enabled;
}

bool ResetButton(const char* id, float side, bool enabled, const Sizes& z) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::InvisibleButton(id, ImVec2(side, side));
    ImGui::EndDisabled();
    const bool hovered = enabled && ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (hovered) list->AddRectFilled(a, b, Slot(kThemeHoveredBackground), z.Px(2));
    const int colour = !enabled ? kThemeDisabledText : hovered ? kThemeText : kThemeSecondaryText;
    DrawResetArrowIcon(list, ImVec2(std::round((a.x + b.x) / 2), std::round((a.y + b.y) / 2)), z.Px(16), Slot(colour),
                       1.5f * z.s);
    return pressed && enabled;
}

float LabelWidth(const char* label, float font_scale) {
    return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize() * font_scale, 1e9f, 0.0f, label).x;
}

void Rule(float x0, float x1, float y) {
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x0, y + 0.5f), ImVec2(x1, y + 0.5f), Slot(kThemeBorder), 1.0f);
}

// The id indexes the parameter table unchecked, so it must be a valid one. Drag and wheel both
// change the local value, and one comparison at the end decides whether the edit target is told;
// an untouched field writes nothing.
void ParamDrag(ColorPanelOutput& out, int32_t id, float width, const char* label) {
    const GradeParamSpec& spec = GradeParamTable()[static_cast<size_t>(id)];
    float value = out.grade.ValueAt(id);
    // Fields that share a label still get separate ImGui ids.
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(width);
    const float before = value;
    ImGui::DragFloat(label != nullptr ? label : spec.label, &value, spec.drag_speed, spec.min, spec.max, spec.format,
                     ImGuiSliderFlags_AlwaysClamp);
    WheelAdjustHovered(&value, spec.wheel_step, spec.min, spec.max);
    Keep(out, spec.key, LastItem());
    if (value != before) {
        GradeEditTarget target{out.grade, out.edits};
        target.SetParam(id, value);
    }
    ImGui::PopID();
}

// With the window at x 100, no scrolling and `right` at 500, the wrap position becomes 400.
void DrawWrapped(const std::string& text, float right) {
    ImGui::PushStyleColor(ImGuiCol_Text, Slot(kThemeSecondaryText));
    // The wrap position is in the window's own space, not the screen's.
    ImGui::PushTextWrapPos(right - ImGui::GetWindowPos().x + ImGui::GetScrollX());
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace colour_panel
