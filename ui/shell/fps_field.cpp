/*
 * Draws the frame-rate drag field and reports edits in an answer, without changing the caller's
 * model. The answer starts as a copy of the model's rate; a drag, typed value or wheel turn
 * switches it to the custom preset, and the context menu can pick a fixed one. Both custom paths
 * end in CustomFpsAnswer, which keeps the rate within the limits.
 */
#include "ui/shell/fps_field.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "playback/transport/fps_preset.h"
#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"

namespace {

constexpr double kLeastFps = 1.0;
constexpr double kMostFps = 240.0;
// Indexed by preset_index, so the order matters, and the number of labels has to equal
// kFpsFieldCustom, the bound of the loop that reads them.
constexpr const char* kFpsPresetLabels[] = {"23.976", "24", "25", "30", "50", "60"};

// The field's colours: the same slots as the pixel aspect field beside it.
constexpr int kFpsBackgroundSlot = 211;
constexpr int kFpsBorderSlot = 214;
constexpr int kFpsActiveBackgroundSlot = 213;
constexpr int kFpsActiveBorderSlot = 216;

ImVec4 FpsSlotColour(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return {c.r, c.g, c.b, c.a};
}

void CustomFpsAnswer(FpsFieldAnswer& answer, double rate) {
    answer.changed = true;
    answer.preset_index = kFpsFieldCustom;
    // A drag field's limits do not by themselves hold back typed numbers, so the rate is clamped
    // here: 300 becomes 240.
    answer.custom_rate = std::clamp(rate, kLeastFps, kMostFps);
}

void FpsPresetItems(const FpsFieldModel& model, FpsFieldAnswer& answer) {
    for (int32_t i = 0; i < kFpsFieldCustom; ++i) {
        // Selectable returns true only on the click; the second argument just highlights the
        // preset in force.
        if (!ImGui::Selectable(kFpsPresetLabels[i], model.preset_index == i)) continue;
        answer.changed = true;
        answer.preset_index = i;
    }
}

// Pushes three style variables and four colours, which DrawFpsInput pops by count; a push added
// here needs its pop there.
void PushFpsStyle(const FpsFieldModel& model, bool active, bool over) {
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, model.essential ? std::round(8.0f * s) : 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, model.essential ? std::max(1.0f, std::round(s)) : 1.5f);
    // Half the spare height goes above the text and half below: height 30 with a 16 pixel font
    // gives 7. A font taller than the field gives 0 instead of a negative padding.
    const float vertical = std::max((model.height - ImGui::GetFontSize()) * 0.5f, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f * s, vertical));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, FpsSlotColour(active ? kFpsActiveBackgroundSlot : kFpsBackgroundSlot));
    // The hovered background equals the resting one, so hovering shows only in the border, which
    // moves from slot 214 to 215.
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, FpsSlotColour(kFpsBackgroundSlot));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, FpsSlotColour(kFpsActiveBackgroundSlot));
    ImGui::PushStyleColor(ImGuiCol_Border,
                          FpsSlotColour(active ? kFpsActiveBorderSlot : kFpsBorderSlot + (over ? 1 : 0)));
}

}  // namespace

// Two notches up take 24 to 25; one notch up from 239.8 stops at 240.
double WheeledFps(double rate, float notches) {
    return std::clamp(rate + 0.5 * static_cast<double>(notches), kLeastFps, kMostFps);
}

FpsFieldAnswer DrawFpsInput(const FpsFieldModel& model) {
    FpsFieldAnswer answer;
    answer.preset_index = model.preset_index;
    answer.custom_rate = model.custom_rate;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The style is chosen before the field exists, so hovering is tested against the rectangle it
    // is about to fill.
    const bool over = ImGui::IsMouseHoveringRect(at, ImVec2(at.x + model.width, at.y + model.height), true);
    // The label must match the DragFloat below, under the same ID stack, or the active colours
    // would not appear.
    const bool active = ImGui::GetActiveID() == ImGui::GetID("##FPSInput");
    PushFpsStyle(model, active, over);
    ImGui::SetNextItemWidth(model.width);
    float value =
        static_cast<float>(std::clamp(FpsPresetValue(model.preset_index, model.custom_rate), kLeastFps, kMostFps));
    const bool dragged = ImGui::DragFloat("##FPSInput", &value, 0.1f, static_cast<float>(kLeastFps),
                                          static_cast<float>(kMostFps), model.essential ? "%.2f fps" : "fps %.2f");
    // The second test catches an edit that ends in this frame without a drag change being
    // reported.
    if (dragged || ImGui::IsItemDeactivatedAfterEdit()) {
        CustomFpsAnswer(answer, value);
    } else if (over && ImGui::GetIO().MouseWheel != 0.0f) {
        // Steps from the preset's own double rate, not from the float being shown: 23.976 becomes
        // 24.476.
        CustomFpsAnswer(answer,
                        WheeledFps(FpsPresetValue(model.preset_index, model.custom_rate), ImGui::GetIO().MouseWheel));
    }
    // Popped before the menu opens, so the presets do not inherit the field's padding and colours.
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    answer.hovered = over;
    // Attaches to the last item submitted, so no other widget may come between the DragFloat and
    // this call.
    if (ImGui::BeginPopupContextItem("FPSContextMenu", ImGuiPopupFlags_MouseButtonRight)) {
        FpsPresetItems(model, answer);
        ImGui::EndPopup();
    }
    if (model.tooltip && over && !ImGui::IsPopupOpen("FPSContextMenu"))
        SetTooltipInMainViewport("%s", "FPS\nDrag to adjust\nDouble-click to type\nRight-click: presets");
    return answer;
}
