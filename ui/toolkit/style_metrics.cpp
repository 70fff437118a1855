#include "ui/toolkit/style_metrics.h"

#include <imgui.h>

namespace {

ImVec4 SlotColour(const ThemePalette& palette, int slot) {
    const ThemeColour& c = palette.style[slot];
    return ImVec4(c.r, c.g, c.b, c.a);
}

ImVec4 SlotColourWithAlpha(const ThemePalette& palette, int slot, float alpha) {
    ImVec4 colour = SlotColour(palette, slot);
    colour.w = alpha;
    return colour;
}

void ApplySizes(ImGuiStyle& style) {
    style.WindowPadding = ImVec2(12.0f, 12.0f);
    style.WindowRounding = 8.0f;
    style.WindowMenuButtonPosition = ImGuiDir_None;
    style.ChildRounding = 6.0f;
    style.PopupRounding = 6.0f;
    style.FramePadding = ImVec2(12.0f, 6.0f);
    style.FrameRounding = 6.0f;
    style.ItemSpacing = ImVec2(10.0f, 10.0f);
    style.ItemInnerSpacing = ImVec2(8.0f, 6.0f);
    style.ScrollbarRounding = 12.0f;
    style.TabRounding = 6.0f;
    style.ButtonTextAlign = ImVec2(0.5f, 0.5f);
    style.FrameBorderSize = 1.0f;
    // This library version draws no line over the selected tab, so there is no
    // overline size to clear.
}

struct StyleSlot {
    ImGuiCol colour;
    int slot;
};

// Each style colour and the palette slot it takes. The library version we
// build with names the selected and dimmed tabs "active" and "unfocused" and
// the keyboard cursor "nav highlight"; it has no text-cursor, tab-overline,
// text-link or docking colours, so those are not set.
constexpr StyleSlot kStyleSlots[] = {
    {ImGuiCol_Text, 7},
    {ImGuiCol_TextDisabled, 10},
    {ImGuiCol_WindowBg, 1},
    {ImGuiCol_ChildBg, 27},
    {ImGuiCol_PopupBg, 2},
    {ImGuiCol_Border, 6},
    {ImGuiCol_BorderShadow, 28},
    {ImGuiCol_FrameBg, 3},
    {ImGuiCol_FrameBgHovered, 29},
    {ImGuiCol_FrameBgActive, 30},
    {ImGuiCol_TitleBg, 31},
    {ImGuiCol_TitleBgActive, 32},
    {ImGuiCol_TitleBgCollapsed, 33},
    {ImGuiCol_MenuBarBg, 0},
    {ImGuiCol_ScrollbarBg, 34},
    {ImGuiCol_ScrollbarGrab, 35},
    {ImGuiCol_ScrollbarGrabHovered, 36},
    {ImGuiCol_ScrollbarGrabActive, 37},
    {ImGuiCol_CheckMark, 11},
    {ImGuiCol_SliderGrab, 38},
    {ImGuiCol_SliderGrabActive, 11},
    {ImGuiCol_Button, 2},
    {ImGuiCol_ButtonHovered, 5},
    {ImGuiCol_ButtonActive, 6},
    {ImGuiCol_Header, 14},
    {ImGuiCol_HeaderHovered, 14},
    {ImGuiCol_HeaderActive, 14},
    {ImGuiCol_Separator, 5},
    {ImGuiCol_SeparatorHovered, 6},
    {ImGuiCol_SeparatorActive, 11},
    {ImGuiCol_ResizeGrip, 41},
    {ImGuiCol_ResizeGripHovered, 6},
    {ImGuiCol_ResizeGripActive, 11},
    {ImGuiCol_TabHovered, 3},
    // Transparent: the player draws its own tab look.
    {ImGuiCol_Tab, 41},
    {ImGuiCol_TabActive, 41},
    {ImGuiCol_TabUnfocused, 41},
    {ImGuiCol_TabUnfocusedActive, 41},
    {ImGuiCol_TableHeaderBg, 2},
    {ImGuiCol_TableBorderStrong, 6},
    {ImGuiCol_TableBorderLight, 5},
    {ImGuiCol_DragDropTarget, 11},
    {ImGuiCol_NavHighlight, 11},
};

void ApplyColours(ImGuiStyle& style, const ThemePalette& palette) {
    for (const StyleSlot& entry : kStyleSlots) style.Colors[entry.colour] = SlotColour(palette, entry.slot);
    style.Colors[ImGuiCol_TextSelectedBg] = SlotColourWithAlpha(palette, 11, 0.35f);
    style.Colors[ImGuiCol_NavWindowingDimBg] = SlotColourWithAlpha(palette, 0, 0.6f);
    style.Colors[ImGuiCol_ModalWindowDimBg] = SlotColourWithAlpha(palette, 0, 0.6f);
}

}  // namespace

void ApplyStyleMetricsTo(ImGuiStyle& style, const ThemePalette& palette, float scale) {
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    ApplySizes(style);
    ApplyColours(style, palette);
    if (scale > 1.0f) style.ScaleAllSizes(scale);
}
