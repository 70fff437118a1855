/*
 * Draws the steps bar as a borderless ImGui window and gathers the user's actions into a
 * StepsBarOutput, leaving the model untouched. DrawStepsBar lays out the step toggles, "+" and
 * "Grid" from left to right, then draws whichever popups are open. That order matters, because the
 * add menu is placed from the rectangle recorded for "+". Steps are reported by their index in the
 * model's entries. The step a menu belongs to and the rename text outlive the frame in the state
 * behind Menus().
 */
#include "versions/steps_bar_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/main_thread.h"
#include "ui/toolkit/selection_controls.h"

namespace {

constexpr std::size_t kMostBarSteps = 6;

// ImGui keeps the rectangle of the last item only, so call this before the next item is submitted.
ScreenRect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y};
}

// Rounded to whole pixels so that the buttons keep to the pixel grid: a scale of 1.1 gives 4, and
// 1.5 gives 6.
float GapOf(float s) { return std::round(4.0f * s); }

// The rename field's text and the step the step menu was opened for.
struct StepsBarMenus {
    // Room for kStepNameBytes bytes and the closing zero.
    char rename_text[kStepNameBytes + 1] = {};
    // An index, not an identity: it stays set after the menu closes, because the rename popup
    // still needs it, so the entries may have changed in the meantime.
    int32_t menu_step = -1;
};

StepsBarMenus& Menus() {
    static StepsBarMenus menus;
    DOVRANE_MAIN_THREAD_STATIC(menus);
    return menus;
}

void DrawStepButtons(const StepsBarModel& model, float s, float height, StepsBarOutput& out, bool menu_open,
                     int32_t& right_clicked) {
    // Entries past the cap get no button, so step_rects can be shorter than the entries.
    const std::size_t shown = std::min(model.entries.size(), kMostBarSteps);
    for (std::size_t i = 0; i < shown; ++i) {
        const StepsBarEntry& entry = model.entries[i];
        // The toggles share the label "##step", so the pushed index is what gives each its own
        // ImGui id.
        ImGui::PushID(static_cast<int>(i));
        if (DrawOptionToggle("##step", entry.name.c_str(), ImVec2(StepButtonWidth(entry, s), height), entry.is_current,
                             s))
            out.clicked_step = static_cast<int32_t>(i);
        if (ImGui::IsItemHovered()) {
            out.hovered = true;
            if (!menu_open) {
                const std::string tip = model.line_mark.empty() ? entry.label : entry.label + "\n" + model.line_mark;
                ImGui::SetTooltip("%s", tip.c_str());
            }
        }
        // The click is only noted here. A popup's id depends on the id stack, so opening it inside
        // this PushID would not match the BeginPopup in DrawStepMenus.
        if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) right_clicked = static_cast<int32_t>(i);
        out.step_rects.push_back(LastItemRect());
        ImGui::PopID();
        ImGui::SameLine(0.0f, GapOf(s));
    }
}

void AddChoice(const char* label, bool enabled, const std::string& reason, int32_t choice, StepsBarOutput& out) {
    if (ImGui::MenuItem(label, nullptr, false, enabled)) out.add_choice = choice;
    // ImGui reports a disabled item as not hovered unless asked otherwise, and the disabled ones
    // are those whose reason is to be shown.
    if (!enabled && !reason.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", reason.c_str());
}

// The menu opens under the "+" button, left edges aligned, so that it never
// covers the bar's own buttons ("Grid" beside it).
void DrawAddMenu(const StepsBarModel& model, float s, StepsBarOutput& out) {
    ImGui::SetNextWindowPos(ImVec2(out.plus_rect.x0, out.plus_rect.y1 + GapOf(s)), ImGuiCond_Appearing);
    if (!ImGui::BeginPopup("##StepsBarPlus")) return;
    out.popup_open = true;
    AddChoice("Current playlist", model.can_add_current, model.add_current_reason, 0, out);
    AddChoice("Open playlist...", model.can_add_file, model.add_file_reason, 1, out);
    AddChoice("Find steps by name", model.has_rows, model.empty_reason, 2, out);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    out.add_menu_open = true;
    out.add_menu_rect = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    ImGui::EndPopup();
}

void DrawStepMenus(const StepsBarModel& model, float s, StepsBarOutput& out) {
    StepsBarMenus& menus = Menus();
    const int32_t step = menus.menu_step;
    const auto count = static_cast<int32_t>(model.entries.size());
    // Guards the remembered index against a list that has become shorter. The menu items are
    // disabled without it, so entries[step] is not read out of range.
    const bool known = step >= 0 && step < count;
    bool open_rename = false;
    if (ImGui::BeginPopup("##StepsBarStep")) {
        out.popup_open = true;
        if (ImGui::MenuItem("Rename...", nullptr, false, known)) {
            const std::string& name = model.entries[static_cast<std::size_t>(step)].name;
            const std::size_t size = std::min(name.size(), static_cast<std::size_t>(kStepNameBytes));
            // string::copy writes no closing zero, so it is added by hand after the clamped
            // length.
            name.copy(menus.rename_text, size);
            menus.rename_text[size] = '\0';
            open_rename = true;
        }
        const auto act = [&](const char* label, bool enabled, int32_t action) {
            if (ImGui::MenuItem(label, nullptr, false, known && enabled)) {
                out.action_step = step;
                out.action = action;
            }
        };
        act("Remove", true, kStepsBarRemove);
        // The ends of the list cannot move outward: of three steps, step 0 has no "Move left" and
        // step 2 no "Move right".
        act("Move left", step > 0, kStepsBarMoveLeft);
        act("Move right", step + 1 < count, kStepsBarMoveRight);
        ImGui::EndPopup();
    }
    // Opened after the step menu has ended, so that its id belongs to the bar's window, where the
    // BeginPopup below looks for it, and not to the menu that is closing.
    if (open_rename) ImGui::OpenPopup("##StepsBarRename");
    if (ImGui::BeginPopup("##StepsBarRename")) {
        out.popup_open = true;
        // Focus is set in the first frame only; setting it every frame would keep pulling it back
        // to the field.
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(std::round(180.0f * s));
        // True only when Enter is pressed. Closing the popup another way reports no action, and
        // the typed text is overwritten at the next "Rename...".
        if (ImGui::InputText("##step_name", menus.rename_text, sizeof menus.rename_text,
                             ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll)) {
            out.action_step = step;
            out.action = kStepsBarRename;
            out.new_name = menus.rename_text;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

}  // namespace

float StepsBarButtonWidth(const char* label, float scale) {
    // A scale below 1 still gets the full 10 pixels of padding on each side. At 1.25 the padding
    // is 12.5, rounded to 13, so a text 40 wide gives a button of 66.
    const float s = std::max(scale, 1.0f);
    return std::round(2.0f * std::round(s * 10.0f) + ImGui::CalcTextSize(label).x);
}

float StepButtonWidth(const StepsBarEntry& step, float scale) { return StepsBarButtonWidth(step.name.c_str(), scale); }

// Has to follow the layout of DrawStepsBar: each step is trailed by a gap, and one more lies
// between "+" and "Grid". At scale 1, steps of 50 and 60 with "+" at 27 and "Grid" at 48 need 27 +
// 4 + 48 + 54 + 64 = 197.
float StepsBarWidth(const StepsBarModel& model, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float g = GapOf(s);
    float width = StepsBarButtonWidth("+", s) + g + StepsBarButtonWidth("Grid", s);
    for (const StepsBarEntry& entry : model.entries) width += StepButtonWidth(entry, s) + g;
    return width;
}

StepsBarOutput DrawStepsBar(const StepsBarModel& model, const StepsBarPlace& place) {
    StepsBarOutput out;
    const float s = place.scale > 0.0f ? place.scale : 1.0f;
    const ScreenRect& r = place.rect;
    ImGui::SetNextWindowPos(ImVec2(r.x0, r.y0));
    ImGui::SetNextWindowSize(ImVec2(std::max(r.x1 - r.x0, 1.0f), std::max(r.y1 - r.y0, 1.0f)));
    // Opaque: the step names stand over the picture's top corner.
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    // Without this, ImGui's own minimum window size could make a low bar taller than its place.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    constexpr ImGuiWindowFlags kBarFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                           ImGuiWindowFlags_NoMove;
    const bool visible = ImGui::Begin("##StepsBar", nullptr, kBarFlags);
    // Popped straight after Begin, so the popups and tooltips drawn later keep the normal padding
    // and borders. The count must equal the pushes above.
    ImGui::PopStyleVar(4);
    if (!visible) {
        // ImGui wants End even when Begin returned false.
        ImGui::End();
        return out;
    }
    // Read once before any button, so the tooltips agree for the whole frame and do not cover an
    // open menu.
    const bool menu_open = ImGui::IsPopupOpen("##StepsBarPlus") || ImGui::IsPopupOpen("##StepsBarStep") ||
                           ImGui::IsPopupOpen("##StepsBarRename");
    const float height = r.y1 - r.y0;
    int32_t right_clicked = -1;
    DrawStepButtons(model, s, height, out, menu_open, right_clicked);

    if (ImGui::Button("+##steps_plus", ImVec2(StepsBarButtonWidth("+", s), height))) ImGui::OpenPopup("##StepsBarPlus");
    out.plus_rect = LastItemRect();
    if (ImGui::IsItemHovered()) {
        out.hovered = true;
        if (!menu_open) ImGui::SetTooltip("Add a step");
    }
    ImGui::SameLine(0.0f, GapOf(s));
    out.grid_toggled =
        DrawOptionToggle("##steps_grid", "Grid", ImVec2(StepsBarButtonWidth("Grid", s), height), place.grid_on, s);
    out.grid_rect = LastItemRect();
    if (ImGui::IsItemHovered()) {
        out.hovered = true;
        if (!menu_open)
            ImGui::SetTooltip(place.grid_on ? "One step at a time (Up / Down)" : "The steps side by side, in lockstep");
    }
    // The id stack is back at the window's level here, as it is in DrawStepMenus, so the popup
    // opens in this same frame.
    if (right_clicked >= 0) {
        Menus().menu_step = right_clicked;
        ImGui::OpenPopup("##StepsBarStep");
    }
    DrawAddMenu(model, s, out);
    DrawStepMenus(model, s, out);
    ImGui::End();
    return out;
}
