/*
 * Each frame PlaceViewSwitch measures the chip's texts, has PlaceViewChip find a rectangle clear
 * of the obstacles, and hands a model to DrawViewSwitch, which draws the chip and its menu in a
 * bare ImGui window and reports the rows and the pick. The outcome is kept in `published`, which
 * PublishedViewSwitch lends out by reference. The menu's popup id is remembered from drawing, so
 * that CloseViewSwitchMenu can find the menu in a frame that does not draw the chip.
 */
#include "viewer/view_switch.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "settings/interface_state_level.h"
#include "ui/layout/window_order.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "viewer/view_mode_switch.h"

namespace {

constexpr const char* kViewWord = "View";
constexpr const char* kMenuId = "##ViewSwitchMenu";

ViewSwitchPublished published;
ImGuiID menu_popup_id = 0;  // known once the chip was drawn

float Round(float value) { return std::round(value); }

ScreenRect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y};
}

}  // namespace

void DrawViewChip(ImDrawList* draw_list, const ImVec2& min, const ImVec2& max, const char* value, bool hovered,
                  bool menu_open, bool selected, bool enabled, float scale) {
    if (draw_list == nullptr) return;
    // A scale of zero or below counts as 1, here and in the other functions that take one.
    const float s = scale > 0.0f ? scale : 1.0f;
    const float rounding = Round(6.0f * s);
    // A disabled chip does not light up under the mouse, but an open menu keeps the chip lit
    // wherever the mouse is.
    const int fill_colour = (hovered && enabled) || menu_open ? 91 : 2;
    draw_list->AddRectFilled(min, max, ThemeStyleColorU32(fill_colour, 0.92f), rounding);
    if (selected) draw_list->AddRectFilled(min, max, ThemeColorU32(15), rounding);
    const float alpha = enabled ? 1.0f : 0.4f;
    // The border never gets thinner than one pixel: a scale of 0.4 rounds to 0 and is raised to 1,
    // while 1.5 gives 2.
    const float thickness = std::max(1.0f, Round(s));
    draw_list->AddRect(min, max, ThemeStyleColorU32(menu_open || selected ? 11 : 6, alpha), rounding, 0, thickness);

    const float centre_y = (min.y + max.y) / 2.0f;
    const ImVec2 view_size = ImGui::CalcTextSize(kViewWord);
    float x = min.x + Round(10.0f * s);
    draw_list->AddText(ImVec2(x, Round(centre_y - view_size.y / 2.0f)), ThemeStyleColorU32(7, alpha), kViewWord);
    x += view_size.x + Round(6.0f * s);
    if (value != nullptr && value[0] != '\0') {
        const ImVec2 value_size = ImGui::CalcTextSize(value);
        draw_list->AddText(ImVec2(x, Round(centre_y - value_size.y / 2.0f)), ThemeStyleColorU32(8, alpha), value);
        x += value_size.x + Round(6.0f * s);
    }
    const float w = Round(9.0f * s);
    // Three points of an open line that dips in the middle. At scale 1, w is 9, so it runs from
    // 2.25 above the centre down to 2.25 below it at x + 4.5, and back up at x + 9.
    const ImVec2 chevron[3] = {ImVec2(x, centre_y - w / 4.0f), ImVec2(x + w / 2.0f, centre_y + w / 4.0f),
                               ImVec2(x + w, centre_y - w / 4.0f)};
    draw_list->AddPolyline(chevron, 3, ThemeStyleColorU32(8, alpha), 0, thickness * 1.5f);
}

ViewSwitchOutput DrawViewSwitch(const ViewSwitchModel& model, const ViewModeShortcutLabeller& labeller) {
    ViewSwitchOutput out;
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    const ImVec2 chip_min(model.chip.x0, model.chip.y0);
    const ImVec2 chip_size(model.chip.x1 - model.chip.x0, model.chip.y1 - model.chip.y0);
    ImGui::SetNextWindowPos(chip_min);
    ImGui::SetNextWindowSize(chip_size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // ImGui's own minimum window size could make the window larger than the chip, so it is lowered
    // for this window.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    const bool open = ImGui::Begin("##ViewSwitch", nullptr, flags);
    // Begin has read the three style values by now. Popping them here gives the menu and the
    // tooltips their usual padding and borders.
    ImGui::PopStyleVar(3);
    if (open) {
        // Over the picture, under every window that lies over the viewer.
        KeepJustAboveViewer(ImGui::GetCurrentWindow());
        // The id depends on the window it is asked in, so it has to be taken between Begin and End
        // of this window.
        menu_popup_id = ImGui::GetID(kMenuId);
        // Read before the click is handled, so in the frame of the opening click the chip is still
        // drawn as closed.
        const bool menu_open = ImGui::IsPopupOpen(kMenuId);
        ImGui::SetCursorScreenPos(chip_min);
        const bool clicked = ImGui::InvisibleButton("##view", chip_size);
        const bool hovered = ImGui::IsItemHovered();
        DrawViewChip(ImGui::GetWindowDrawList(), chip_min, ImVec2(model.chip.x1, model.chip.y1),
                     ViewModeLabel(model.current_mode), hovered, menu_open, false, true, s);
        if (clicked) ImGui::OpenPopup(kMenuId);
        if (hovered && !menu_open) ImGui::SetTooltip("What the viewer shows");

        // The menu hangs from the chip's bottom right corner.
        ImGui::SetNextWindowPos(ImVec2(model.chip.x1, model.chip.y1 + Round(4.0f * s)), ImGuiCond_Always,
                                ImVec2(1.0f, 0.0f));
        // The pivot (1, 0) puts the popup's top right corner on that point, so wider rows extend
        // it to the left.
        if (ImGui::BeginPopup(kMenuId)) {
            out.menu_open = true;
            // The output arrays hold kViewModeCount rows, so the model's row count must not exceed
            // that.
            for (int32_t i = 0; i < model.entries.count; ++i) {
                const ViewModeEntry& entry = model.entries.rows[static_cast<size_t>(i)];
                if (entry.separator_before) ImGui::Separator();
                // Calling an empty std::function throws, so without a labeller the row simply has
                // no shortcut text.
                const std::string shortcut = labeller ? labeller(entry.mode) : std::string();
                // The refusal reason doubles as the switch: an empty one means that the mode can
                // be picked.
                const bool enabled = entry.reason.empty();
                if (ImGui::MenuItem(entry.label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(), entry.current,
                                    enabled)) {
                    out.picked = true;
                    out.picked_mode = entry.mode;
                }
                out.row_modes[static_cast<size_t>(out.row_count)] = entry.mode;
                // LastItemRect reads whatever item came last, so it must follow MenuItem directly,
                // before anything else is submitted.
                out.row_rects[static_cast<size_t>(out.row_count)] = LastItemRect();
                ++out.row_count;
                // ImGui reports a disabled item as not hovered unless this flag is given, and the
                // reason is shown on just those rows.
                if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
                    ImGui::SetTooltip("%s", entry.reason.c_str());
                }
            }
            ImGui::EndPopup();
        }
    }
    // ImGui wants End for every Begin, even when Begin returned false.
    ImGui::End();
    return out;
}

const ViewSwitchPublished& PublishedViewSwitch() { return published; }

void CloseViewSwitchMenu() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || menu_popup_id == 0) return;
    // Looks for the menu at any depth of the popup stack. Closing down to its level also closes
    // popups opened from it.
    for (int level = 0; level < context->OpenPopupStack.Size; ++level) {
        if (context->OpenPopupStack[level].PopupId == menu_popup_id) {
            ImGui::ClosePopupToLevel(level, false);
            return;
        }
    }
}

void PlaceViewSwitch(const ScreenRect& badge, const ViewSwitchSurroundings& surroundings) {
    // Emptied first, so that every early return below leaves no drawn rectangle. The frame numbers
    // and the last output keep their old values.
    published.drawn = {};
    if (IsEssentialInterface() || surroundings.full_screen) {
        CloseViewSwitchMenu();
        return;
    }
    const int32_t mode = ViewMode();
    const float scale = UiScale() > 0.0f ? UiScale() : 1.0f;
    // These are the same two strings that DrawViewChip will draw, so the chip's width follows the
    // label of the current mode.
    const ImVec2 view_size = ImGui::CalcTextSize(kViewWord);
    const ImVec2 label_size = ImGui::CalcTextSize(ViewModeLabel(mode));
    ViewChipPlacementInput input;
    input.viewer = surroundings.viewer;
    input.scale = scale;
    input.view_text_width = view_size.x;
    input.view_text_height = view_size.y;
    input.label_width = label_size.x;
    input.label_height = label_size.y;
    // Toasts are drawn over the chip in their own layer and the A/B labels
    // keep clear of it: neither moves it.
    input.obstacles = {surroundings.heads_up_display, badge};
    const ViewChipPlacement placement = PlaceViewChip(input);
    if (!placement.fits) {
        CloseViewSwitchMenu();
        return;
    }
    const int64_t frame = ImGui::GetFrameCount();
    // The place is published before the overlap test, so it is known even in a frame where the
    // chip sits out.
    published.reserved = placement.chip;
    published.reserved_frame = frame;
    // Another floating bar had to sit here in this or the last frame: sit out a frame.
    const int64_t overlap = surroundings.floating_bar_overlap_frame;
    // An overlap in frame 120 keeps the chip away in frames 120 and 121, and it returns in 122.
    // The default of -2 matches no frame, as the count starts at 0.
    if (overlap == frame || overlap == frame - 1) return;

    ViewSwitchModel model;
    model.chip = placement.chip;
    model.scale = scale;
    model.current_mode = mode;
    model.entries = ViewModeEntriesFor(mode, CurrentViewAvailability());
    const ViewSwitchOutput out = DrawViewSwitch(model, ViewModeShortcutLabel);
    published.drawn = placement.chip;
    published.drawn_frame = frame;
    published.output = out;
    // Handed on last, when this frame's rectangle and output are already stored.
    if (out.picked) NotifyViewRefused(out.picked_mode);
}
