/*
 * Draws the pixel aspect drag field and answers with the mode and ratio the user chose, leaving
 * the model unchanged. Dragging, typing and the wheel go through CustomPixelAspectAnswer and
 * select the custom mode, while the presets set one of the fixed modes. The presets appear either
 * in the field's own context menu or inline in a popup that the caller has already begun.
 */
#include "ui/shell/pixel_aspect_field.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"

namespace {

constexpr float kLeastPixelAspect = 0.1f;
constexpr float kMostPixelAspect = 10.0f;

// The slots of the field's colours: background and border at rest, the
// border one slot higher while hovered, and the active ones. The text keeps
// the theme's text colour: the toolbar's text slots are too close to the
// field's background to read in the dark theme.
constexpr int kParSelectionSlot = 210;
constexpr int kParBackgroundSlot = 211;
constexpr int kParBorderSlot = 214;
constexpr int kParActiveBackgroundSlot = 213;
constexpr int kParActiveBorderSlot = 216;

ImVec4 ParSlotColour(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return {c.r, c.g, c.b, c.a};
}

struct ParPresetEntry {
    const char* label;
    int32_t mode;
};

// Each entry carries its mode explicitly, so the order shown can change without changing what a
// choice means. The ratio in a label is text only; choosing an entry answers with the mode.
constexpr ParPresetEntry kParPresets[] = {
    {"Auto", 0}, {"1.0 (Square)", 1}, {"1.33 (Anamorphic)", 2}, {"1.5", 3}, {"2.0", 4}};

void ParPresetItems(const PixelAspectFieldModel& model, PixelAspectFieldAnswer& answer) {
    for (const ParPresetEntry& entry : kParPresets) {
        if (!ImGui::Selectable(entry.label, model.mode == entry.mode)) continue;
        answer.changed = true;
        answer.mode = entry.mode;
    }
}

// The final argument clips the test to the visible part of the window, so a field scrolled out of
// view does not count as hovered.
bool MouseOverField(ImVec2 min, ImVec2 size) {
    return ImGui::IsMouseHoveringRect(min, ImVec2(min.x + size.x, min.y + size.y), true);
}

void CustomPixelAspectAnswer(PixelAspectFieldAnswer& answer, float ratio) {
    answer.changed = true;
    answer.mode = kPixelAspectCustom;
    answer.custom = ratio;
}

}  // namespace

// Two notches up take 1.0 to 1.1; one notch up from 9.98 stops at 10.
float WheeledPixelAspect(float ratio, float notches) {
    return std::clamp(ratio + 0.05f * notches, kLeastPixelAspect, kMostPixelAspect);
}

PixelAspectFieldAnswer DrawPixelAspectField(const PixelAspectFieldModel& model) {
    PixelAspectFieldAnswer answer;
    answer.mode = model.mode;
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, std::round(s * 8.0f));
    // At scale 1.5 the border is 2 pixels wide; at 0.4 it would round to 0, so the minimum of 1
    // keeps it visible.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(std::round(s), 1.0f));
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, ParSlotColour(kParSelectionSlot));
    ImGui::SetNextItemWidth(model.width);

    // Computed ahead of the DragFloat, with the same label and ID stack, because the colours
    // pushed below depend on whether the field is being edited.
    const ImGuiID id = ImGui::GetID("##PARInput");
    const bool active = ImGui::GetActiveID() == id;
    // The cursor position is read before the field is drawn, as drawing moves it on.
    const bool over = MouseOverField(ImGui::GetCursorScreenPos(), ImVec2(model.width, model.height));
    const int lift = over ? 1 : 0;
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ParSlotColour(active ? kParActiveBackgroundSlot : kParBackgroundSlot));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ParSlotColour(kParBackgroundSlot));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ParSlotColour(kParActiveBackgroundSlot));
    ImGui::PushStyleColor(ImGuiCol_Border, ParSlotColour(active ? kParActiveBorderSlot : kParBorderSlot + lift));
    // Centres the text vertically: height 30 with a 16 pixel font gives 7 above and below, and
    // never less than 0.
    const float vertical = std::max((model.height - ImGui::GetFontSize()) * 0.5f, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f * s, vertical));

    // The drag works on a clamped copy, so a shown ratio of 0 appears as 0.10 without counting as
    // a change.
    float value = std::clamp(model.shown, kLeastPixelAspect, kMostPixelAspect);
    const bool dragged = ImGui::DragFloat("##PARInput", &value, 0.01f, kLeastPixelAspect, kMostPixelAspect, "px %.2f");
    if (dragged || ImGui::IsItemDeactivatedAfterEdit()) {
        // Typed numbers can pass the drag limits, so the value is clamped once more: 25 is
        // answered as 10.
        CustomPixelAspectAnswer(answer, std::clamp(value, kLeastPixelAspect, kMostPixelAspect));
    } else if (over) {
        const float wheel = ImGui::GetIO().MouseWheel;
        // Reached only when the field reported no edit, so the wheel steps from the ratio shown at
        // the start of the frame.
        if (wheel != 0.0f) CustomPixelAspectAnswer(answer, WheeledPixelAspect(value, wheel));
    }
    ImGui::PopStyleVar();
    answer.hovered = over;
    // Five colours: the text selection and the four frame colours. The padding was popped above,
    // which leaves the rounding and border size for the next call.
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(2);

    // The styles are popped first: inline, the presets end the open submenu.
    if (model.inline_menu) {
        ParPresetItems(model, answer);
        // Ends the popup the caller began, so the caller must not end it again; menu_drawn tells
        // it so.
        ImGui::EndPopup();
        answer.menu_drawn = true;
    } else if (ImGui::BeginPopupContextItem("PARContextMenu", ImGuiPopupFlags_MouseButtonRight)) {
        ParPresetItems(model, answer);
        ImGui::EndPopup();
    }
    // Not over its own open presets.
    if (model.tooltips && answer.hovered && !ImGui::IsPopupOpen("PARContextMenu"))
        SetTooltipInMainViewport("%s",
                                 "Pixel Aspect Ratio\nDrag to adjust\nDouble-click to type\nRight-click: presets");
    return answer;
}
