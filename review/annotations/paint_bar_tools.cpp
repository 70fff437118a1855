/*
 * Draws the tool choices from one table, either as a row of buttons or as a single button that
 * opens a list. Both ways use the same test for which entry is lit and the same function to apply
 * a click, which writes the tool and select mode through the context's pointers and the shape kind
 * into the shared paint settings. `context.tool` must point to a value, while `select_mode` may be
 * null. The width function walks the same table so that measuring agrees with drawing.
 */
#include "review/annotations/paint_bar_tools.h"

#include <array>
#include <cstdint>
#include <string>

#include <imgui.h>

#include "review/annotations/paint_bar_row.h"
#include "review/annotations/paint_settings.h"
#include "ui/toolkit/icon_button.h"

namespace {

struct ToolButton {
    const char* label;
    int32_t tool;
    int32_t shape;  // -1 for tools without a shape kind
    int glyph;      // what the button shows without its name
};

// Square and Circle share tool 3 and differ only in shape. Select must stay last, because
// CurrentToolButton falls back to the last entry.
constexpr std::array<ToolButton, 8> kToolButtons = {{{"Brush", 0, -1, kIconGlyphBrush},
                                                     {"Text", 1, -1, kIconGlyphText},
                                                     {"Arrow", 2, -1, kIconGlyphArrow},
                                                     {"Square", 3, 0, kIconGlyphRectangles},
                                                     {"Circle", 3, 1, kIconGlyphRing},
                                                     {"Eraser", kToolEraser, -1, kIconGlyphEraserBlock},
                                                     {"Picker", kToolColorPicker, -1, kIconGlyphPipette},
                                                     {"Select", -1, -1, kIconGlyphSelect}}};

// A tool button's width: its name's, or a square the height of a field.
float ToolButtonWidth(const ToolButton& button, bool names) {
    return names ? PaintBarButtonWidth(button.label) : ImGui::GetFrameHeight();
}

// The button, named or as its glyph with the name as its tooltip; true when clicked.
bool ToolButtonPressed(const ToolButton& button, bool on) {
    // A named button shows it is on through the colour its caller pushed; the glyph button is
    // given `on` directly.
    if (DrawnPaintBarForm().tool_names) return ImGui::Button(button.label);
    const float side = ImGui::GetFrameHeight();
    const std::string id = std::string("##PaintTool") + button.label;
    const bool clicked = DrawIconButton(id.c_str(), button.glyph, ImVec2(side, side), on, false, 0, IconTextures{});
    if (ImGui::IsItemHovered()) ShowPaintToolTooltip(button.label);
    return clicked;
}

// With tool 3 and shape kind 1, Circle is on and Square is not. Select needs both the mode and a
// negative tool, so a drawing tool in hand wins over a select mode still set.
bool ToolButtonOn(const ToolButton& button, int32_t tool, bool select_mode) {
    if (button.tool < 0) return select_mode && tool < 0;
    return tool == button.tool && (button.shape < 0 || PaintTools().shape_kind == button.shape);
}

void ChooseTool(const PaintBarContext& context, const ToolButton& button) {
    *context.tool = button.tool;
    // Tools without a shape leave the kind alone, so the last one chosen is kept.
    if (button.shape >= 0) PaintTools().shape_kind = button.shape;
    // Choosing a drawing tool also turns the select mode off.
    if (context.select_mode) *context.select_mode = button.tool < 0;
}

// The button of the tool in hand (the select tool's when none is).
const ToolButton& CurrentToolButton(const PaintBarContext& context) {
    const bool select = context.select_mode && *context.select_mode;
    for (const ToolButton& button : kToolButtons)
        if (ToolButtonOn(button, *context.tool, select)) return button;
    return kToolButtons.back();
}

// The tools folded behind one button showing the tool in hand; a click
// lists them all by name.
void DrawFoldedToolButtons(const PaintBarContext& context) {
    const float side = ImGui::GetFrameHeight();
    PaintBarSameLineOrWrap(side);
    const ToolButton& current = CurrentToolButton(context);
    if (DrawIconButton("##PaintToolList", current.glyph, ImVec2(side, side), true, true, 0, IconTextures{}))
        ImGui::OpenPopup("##paint_tool_list");
    // The record and the hover test below both refer to the button, so they come before the popup
    // adds items of its own.
    NotePaintBarItem("tools", "tool");
    if (ImGui::IsItemHovered()) ShowPaintToolTooltip(std::string(current.label) + ": click for the tools");
    if (!ImGui::BeginPopup("##paint_tool_list")) return;
    NoteOpenPaintBarList("tools");
    const bool select = context.select_mode && *context.select_mode;
    for (const ToolButton& button : kToolButtons) {
        // A clicked Selectable closes its popup by default, so choosing a tool also puts the list
        // away.
        if (ImGui::Selectable(button.label, ToolButtonOn(button, *context.tool, select))) ChooseTool(context, button);
        NotePaintBarItem(PaintBarItemName(button.label), "tool_list");
    }
    ImGui::EndPopup();
}

}  // namespace

void DrawPaintBarTools(const PaintBarContext& context) {
    if (DrawnPaintBarForm().folded) {
        DrawFoldedToolButtons(context);
        return;
    }
    const bool names = DrawnPaintBarForm().tool_names;
    for (const ToolButton& button : kToolButtons) {
        // The first button passes -1 to stand a full item spacing from whatever precedes the
        // tools; the rest use the tighter group gap.
        PaintBarSameLineOrWrap(ToolButtonWidth(button, names),
                               &button == kToolButtons.data() ? -1.0f : PaintBarGroupGap(names));
        // Kept for the whole pass: a click below can change the tool, and the pop must still match
        // the push.
        const bool on = ToolButtonOn(button, *context.tool, context.select_mode && *context.select_mode);
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ToolButtonPressed(button, on)) ChooseTool(context, button);
        NotePaintBarItem(PaintBarItemName(button.label), "tool");
        if (on) ImGui::PopStyleColor();
    }
}

float PaintBarToolsWidth(bool names, bool folded) {
    if (folded) return ImGui::GetFrameHeight();
    // Starting one gap below zero cancels the gap the loop adds before the first button: eight
    // buttons of 20 with gaps of 4 give -4 + 8 x 24 = 188.
    float width = -PaintBarGroupGap(names);
    for (const ToolButton& button : kToolButtons) width += PaintBarGroupGap(names) + ToolButtonWidth(button, names);
    return width;
}
