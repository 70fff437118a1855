/*
 * Lays the colour panel out from top to bottom, with the header, channel row, scope tabs and box,
 * notice and pipeline stack drawn in that order from the cursor the previous section left. The
 * model is only read; clicks and edits are returned in the output, whose grade starts as a copy of
 * the model's. Control rectangles are recorded there under fixed names as they are drawn. The
 * remaining functions wrap the header's items, write the clipping figures and supply tooltip
 * texts, the shortcut texts being cached until a keymap or the keyboard layout changes.
 */
#include "ui/colour_panel/colour_panel_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/main_thread.h"
#include "ui/scopes/scope_block_parts.h"
#include "ui/colour_panel/colour_panel_parts.h"
#include "ui/colour_panel/pipeline_stack.h"
#include "ui/channel_button_labels.h"
#include "ui/command_table.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"
#include "ui/themed_tabs.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/inspector_row_pieces.h"

using namespace colour_panel;

namespace {

// These are positions in the default list of GradeControlTooltip and have to follow its order.
// Channel i reads entry 2 + i, so luma, channel 5, reads entry 7.
constexpr int32_t kResetAllTooltip = 0;
constexpr int32_t kEditTargetTooltip = 1;
constexpr int32_t kFirstChannelTooltip = 2;

constexpr const char* kScopeTabs[4] = {"Histogram", "RGB Parade", "Waveform", "Vectorscope"};
constexpr const char* kScopeCaptions[4] = {"RGB + luma", "R \xC2\xB7 G \xC2\xB7 B side by side", "Luma, left to right",
                                           "Hue and saturation"};
// Used both as default tooltips and, without the nine characters of "Channel: ", as the names in
// the note about differing channels. Another prefix length would break that note.
constexpr const char* kChannelCommands[6] = {"Channel: RGBA", "Channel: Red",   "Channel: Green",
                                             "Channel: Blue", "Channel: Alpha", "Channel: Luminance (Rec. 709 Luma)"};
// The position is the value compared with the model's target and returned as target_choice.
constexpr const char* kTargetLabels[3] = {"A", "B", "A+B"};

// The title, the target box, Before / After, Reset Grade and the menu button.
// The entry and each preset are kept, so a script hovers and clicks them where they are drawn.
void DrawPresetsMenu(ColorPanelOutput& out, const ColorPanelModel& m) {
    // The entry's rectangle is kept before the early return, so it is reported while the submenu
    // is closed too. EndMenu may only be called when BeginMenu returned true.
    const bool open = ImGui::BeginMenu("Presets");
    Keep(out, "presets", LastItem());
    if (!open) return;
    const bool ready = !m.presets_loading;
    if (!ready) ImGui::MenuItem("Loading presets\u2026", nullptr, false, false);
    else if (m.preset_names.empty())
        ImGui::MenuItem("No presets yet", nullptr, false, false);
    // Names are left out while presets load, even if the model still holds some. The index serves
    // as the ImGui id, so two presets with the same name stay separate entries, and it is also
    // what apply_preset returns.
    for (size_t i = 0; ready && i < m.preset_names.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::MenuItem(m.preset_names[i].c_str(), nullptr, false, m.has_rows && m.seat_drives))
            out.apply_preset = static_cast<int32_t>(i);
        Keep(out, ("preset_" + std::to_string(i)).c_str(), LastItem());
        ImGui::PopID();
    }
    ImGui::Separator();
    // Saving needs a row but not seat_drives, unlike applying a preset, which changes the grade.
    // Importing only waits for loading to end, and exporting also needs at least one preset.
    if (ImGui::MenuItem("Save as Preset...", nullptr, false, ready && m.has_rows)) out.save_preset = true;
    if (ImGui::MenuItem("Import Presets...", nullptr, false, ready)) out.import_presets = true;
    if (ImGui::MenuItem("Export Presets...", nullptr, false, ready && !m.preset_names.empty()))
        out.export_presets = true;
    ImGui::EndMenu();
}

// Draws the title at the left, then places four items (target box, Before / After, Reset Grade,
// menu) where WrapHeaderItems puts them. Items that don't fit beside the title move to further
// lines, and the height used is returned through header_lines.
void DrawHeader(ColorPanelOutput& out, const ColorPanelModel& m, float left, float width, const Sizes& z) {
    const float row = z.Px(32), gap = z.Px(8), line_gap = z.Px(6);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImFont* font = ImGui::GetFont();
    const float title_size = ImGui::GetFontSize() * 1.15f;
    const ImVec2 title = font->CalcTextSizeA(title_size, 1e9f, 0.0f, "Color");
    ImGui::GetWindowDrawList()->AddText(font, title_size, ImVec2(left, std::round(top.y + (row - title.y) / 2)),
                                        Slot(kThemeText), "Color");
    Keep(out, "title", {left, top.y, left + title.x, top.y + row});
    if (!m.row_name.empty() && ImGui::IsMouseHoveringRect(ImVec2(left, top.y), ImVec2(left + title.x, top.y + row)))
        Hint(out, "Color Correction: " + m.row_name);

    // This sum must match the button widths and steps in the loop below, or the box would not
    // enclose its buttons. At scale 1, labels 10, 10 and 30 wide give 3 + 33 + 33 + 53 = 122.
    float target_w = z.Px(3);
    for (const char* label : kTargetLabels) target_w += LabelWidth(label, 0.85f) + z.Px(20) + z.Px(3);
    const std::vector<float> widths = {target_w, LabelWidth("Before / After") + z.Px(24),
                                       LabelWidth("Reset Grade") + z.Px(20), row};
    // Only the first line gives up room to the title; later lines use the full width.
    const std::vector<HeaderPlace> places = WrapHeaderItems(widths, width, title.x + gap, gap);
    const auto at = [&](size_t k) {
        ImGui::SetCursorScreenPos(
            ImVec2(left + places[k].offset, top.y + static_cast<float>(places[k].line) * (row + line_gap)));
    };

    at(0);
    const ImVec2 box = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(box, ImVec2(box.x + target_w, box.y + row), Slot(kThemeRaisedSurface), z.Px(8));
    list->AddRect(box, ImVec2(box.x + target_w, box.y + row), Slot(kThemeBorder), z.Px(8));
    float x = box.x + z.Px(3);
    static const char* const kTargetIds[3] = {"##target0", "##target1", "##target2"};
    static const char* const kTargetNames[3] = {"target_a", "target_b", "target_ab"};
    for (int32_t i = 0; i < 3; ++i) {
        const float w = LabelWidth(kTargetLabels[i], 0.85f) + z.Px(20);
        ImGui::SetCursorScreenPos(ImVec2(x, box.y + std::round((row - z.Px(26)) / 2)));
        // A needs only a loaded row, while B and A+B also need a source on track B. Clicking the
        // target already in use returns no choice.
        const bool enabled = m.has_rows && (i == 0 || m.b_has_source);
        if (FlatButton(kTargetIds[i], kTargetLabels[i], ImVec2(w, z.Px(26)), m.target == i, enabled,
                       Slot(kThemeAccentFill), Slot(kThemeText), z.Px(6), 0.85f) &&
            m.target != i)
            out.target_choice = i;
        Keep(out, kTargetNames[i], LastItem());
        const std::string target = GradeControlTooltip(m, kEditTargetTooltip);
        if (i == 2) Hint(out, "A+B: every change is written on both tracks\n" + target);
        else
            Hint(out, enabled || i == 0 ? target : "Load a clip on track B first");
        x += w + z.Px(3);
    }

    at(1);
    if (FlatButton("##before_after", "Before / After", ImVec2(widths[1], row), m.before_shown, m.has_rows,
                   Slot(kThemeAccentFill), Slot(kThemeText), z.Px(6)))
        out.toggle_before_after = true;
    Keep(out, "before_after", LastItem());
    Hint(out, m.before_shown ? "Before: the grade is cut on screen, and kept. Click to see it again."
                             : "Before / after: cut the whole grade on screen, without losing it");

    at(2);
    if (FlatButton("##reset_all", "Reset Grade", ImVec2(widths[2], row), false, m.has_rows && m.seat_drives, 0,
                   Slot(kThemeText), z.Px(6))) {
        out.reset_grade = true;
        // Starts from default parameters and carries over the two colour spaces and the mask, so a
        // reset leaves those as they were. Since out.grade is replaced at once, parameter fields
        // drawn later in this frame read the neutral values.
        GradingParams neutral;
        neutral.input_space = out.grade.input_space;
        neutral.display_space = out.grade.display_space;
        neutral.mask = out.grade.mask;
        out.grade = neutral;
    }
    Keep(out, "reset_grade", LastItem());
    Hint(out, GradeControlTooltip(m, kResetAllTooltip));

    at(3);
    if (ImGui::InvisibleButton("##menu", ImVec2(row, row))) ImGui::OpenPopup("##color_menu");
    // Taken before the popup is drawn, because the popup's entries would become the last item and
    // the dots are centred on this rectangle.
    const ScopeRect menu = LastItem();
    Keep(out, "menu", menu);
    for (int32_t dot = -1; dot <= 1; ++dot)
        list->AddCircleFilled(
            ImVec2((menu.x0 + menu.x1) / 2 + static_cast<float>(dot) * 5.0f * z.s, (menu.y0 + menu.y1) / 2), 1.4f * z.s,
            Slot(ImGui::IsItemHovered() ? kThemeText : kThemeSecondaryText));
    Hint(out, "Copy, paste, presets");
    if (ImGui::BeginPopup("##color_menu")) {
        // Set on each frame the popup is showing, not just on the click that opens it.
        out.menu_open = true;
        if (ImGui::MenuItem("Copy Grade", nullptr, false, m.has_rows)) out.copy_grade = true;
        if (ImGui::MenuItem("Paste Grade", nullptr, false, m.has_rows && m.seat_drives && m.grade_copied))
            out.paste_grade = true;
        ImGui::Separator();
        DrawPresetsMenu(out, m);
        ImGui::EndPopup();
    }

    // The last item's line gives the line count. With two lines at scale 1 the rule is 10 + 2 x 32
    // + 6 = 80 pixels below the top, and the next section starts 8 pixels under it.
    out.header_lines = places.empty() ? 1 : places.back().line + 1;
    const float rule_y = top.y + z.Px(10) + static_cast<float>(out.header_lines) * row +
                         static_cast<float>(out.header_lines - 1) * line_gap;
    Rule(left, left + width, rule_y);
    ImGui::SetCursorScreenPos(ImVec2(left, rule_y + z.Px(8)));
}

// In the order of par_index. The last entry, 5, is the one that brings up the custom value field.
constexpr const char* kParLabels[6] = {"Auto", "1.0 (Square)", "1.33 (Anamorphic)", "1.5", "2.0", "Custom"};

// The pixel-aspect combo (and the custom value beside it) at the right of the
// channel row, centred on the pill's height.
void DrawPixelAspect(ColorPanelOutput& out, const ColorPanelModel& m, float row_top, float row_h, float pill_right,
                     float right, const Sizes& z) {
    // An index outside the list is pulled to its nearest end before it is used to look up a label.
    const int32_t current = std::clamp(m.par_index, 0, 5);
    const bool custom = current == 5;
    // The combo takes what is left beside the pill, within 84 to 150 pixels at scale 1. With the
    // pill ending at 200 and the right edge at 400, a custom value leaves 400 - 200 - 8 - 70 =
    // 122; without one the 192 left is cut to 150. The 70 is the value field's 64 and its gap of
    // 6.
    const float combo_w = std::clamp(right - pill_right - z.Px(8) - (custom ? z.Px(70) : 0.0f), z.Px(84), z.Px(150));
    const float y = std::round(row_top + (row_h - ImGui::GetFrameHeight()) / 2.0f);
    const float combo_x = right - combo_w;
    float leftmost = combo_x;
    if (custom) {
        leftmost = combo_x - z.Px(6) - z.Px(64);
        ImGui::SetCursorScreenPos(ImVec2(leftmost, y));
        ImGui::SetNextItemWidth(z.Px(64));
        float value = m.custom_par;
        ImGui::DragFloat("##custom_par", &value, 0.01f, 0.1f, 10.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
        WheelAdjustHovered(&value, 0.01f, 0.1f, 10.0f);
        Keep(out, "custom_par", LastItem());
        Hint(out, "Custom pixel aspect (0.1 to 10)");
        // Drag and wheel both work on the local copy, so this one test reports a change from
        // either and stays silent otherwise.
        if (value != m.custom_par) {
            out.custom_par_changed = true;
            out.custom_par = value;
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(combo_x, y));
    ImGui::SetNextItemWidth(combo_w);
    if (ImGui::BeginCombo("##par", kParLabels[current])) {
        for (int32_t i = 0; i < 6; ++i)
            if (ImGui::Selectable(kParLabels[i], i == current) && i != current) out.par_index = i;
        ImGui::EndCombo();
    }
    Keep(out, "par", LastItem());
    // The wheel is cut to whole notches, so a fraction below one changes nothing. From entry 2 a
    // notch up gives entry 1, and at either end of the list the clamp keeps the entry where it is.
    if (WheelSetsHoveredItem() && ImGui::GetIO().MouseWheel != 0.0f) {
        // A notch up goes to the entry above.
        const int32_t next = std::clamp(current - static_cast<int32_t>(ImGui::GetIO().MouseWheel), 0, 5);
        if (next != current) out.par_index = next;
    }
    Hint(out, "Pixel Aspect Ratio");
    const float label_w = LabelWidth("Pixel aspect", 0.9f);
    const float label_x = leftmost - z.Px(8) - label_w;
    // The caption is dropped unless it stays 8 scaled pixels clear of the pill. It is measured
    // from the leftmost control, so the custom field counts when shown.
    if (label_x >= pill_right + z.Px(8)) {
        const float font = ImGui::GetFontSize() * 0.9f;
        ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), font,
                                            ImVec2(std::round(label_x), std::round(row_top + (row_h - font) / 2.0f)),
                                            Slot(kThemeSecondaryText), "Pixel aspect");
    }
}

void DrawChannelRow(ColorPanelOutput& out, const ColorPanelModel& m, float left, float width, const Sizes& z) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float pad = z.Px(2), h = z.Px(24);
    float pill_w = pad;
    // Adds up the same widths and padding that the button loop uses below; changing one without
    // the other would leave the pill too short or too long. RGBA gets 16 pixels of side room and
    // the single letters 14.
    for (int32_t i = 0; i < 6; ++i) pill_w += LabelWidth(kChannelLabels[i], 0.8f) + z.Px(i == 0 ? 16 : 14) + pad;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 pill_b(top.x + pill_w, top.y + h + 2 * pad);
    list->AddRectFilled(top, pill_b, Slot(kThemeRaisedSurface), z.Px(6));
    list->AddRect(top, pill_b, Slot(kThemeBorder), z.Px(6));
    static const int kColours[6] = {kThemeText,   kThemeRed,           kThemeGreen,
                                    kThemeAccent, kThemeSecondaryText, kThemeSecondaryText};
    static const char* const kIds[6] = {"##ch0", "##ch1", "##ch2", "##ch3", "##ch4", "##ch5"};
    static const char* const kNames[6] = {"channel_rgba", "channel_r", "channel_g",
                                          "channel_b",    "channel_a", "channel_l"};
    float x = top.x + pad;
    for (int32_t i = 0; i < 6; ++i) {
        const float w = LabelWidth(kChannelLabels[i], 0.8f) + z.Px(i == 0 ? 16 : 14);
        ImGui::SetCursorScreenPos(ImVec2(x, top.y + pad));
        // Two buttons are lit when the tracks show different channels.
        const bool lit = m.channel_a == i || m.channel_b == i;
        if (FlatButton(kIds[i], kChannelLabels[i], ImVec2(w, h), lit, true, Slot(kColours[i]), Slot(kColours[i]),
                       z.Px(4), 0.8f)) {
            out.channel = i;
            // The Alt state is read at the click and passed on with the channel, so the output's
            // reader can tell one track from both.
            out.channel_alt = ImGui::GetIO().KeyAlt;
        }
        Keep(out, kNames[i], LastItem());
        Hint(out, GradeControlTooltip(m, kFirstChannelTooltip + i) +
                      "\nClick: both tracks \xC2\xB7 Alt+Click: the active track");
        x += w + pad;
    }
    // This moves the cursor, which is why the note and the rule below are placed from the pill's
    // own coordinates.
    DrawPixelAspect(out, m, top.y, pill_b.y - top.y, pill_b.x, left + width, z);
    float below = pill_b.y;
    if (m.channel_a != m.channel_b) {
        // The offset of 9 skips "Channel: ". With track A on channel 1 and B on 2 the note reads
        // "A: Red | B: Green".
        const std::string note = std::string("A: ") + (kChannelCommands[std::clamp(m.channel_a, 0, 5)] + 9) +
                                 " | B: " + (kChannelCommands[std::clamp(m.channel_b, 0, 5)] + 9);
        ImGui::SetCursorScreenPos(ImVec2(left + z.Px(2), below + z.Px(4)));
        ImGui::PushStyleColor(ImGuiCol_Text, Slot(kThemeSecondaryText));
        ImGui::TextUnformatted(note.c_str());
        ImGui::PopStyleColor();
        Hint(out,
             "A and B show different channels.\nClick a channel to show it on both again;\n"
             "Alt+Click changes the active track only.");
        below = ImGui::GetItemRectMax().y;
    }
    Rule(left, left + width, below + z.Px(8));
    ImGui::SetCursorScreenPos(ImVec2(left, below + z.Px(18)));
}

void DrawScopeTabs(ColorPanelOutput& out, const ColorPanelModel& m, float left, float width, const Sizes& z) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float h = z.Px(28), gap = z.Px(m.scope_ui ? 12 : 18);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Without a scope drawing callback the tabs are greyed out and clicks on them are ignored.
    const bool enabled = static_cast<bool>(m.draw_scope);
    static const char* const kIds[4] = {"##scope_tab0", "##scope_tab1", "##scope_tab2", "##scope_tab3"};
    static const char* const kNames[4] = {"scope_tab_histogram", "scope_tab_parade", "scope_tab_waveform",
                                          "scope_tab_vectorscope"};
    // A narrow panel wraps the tabs; the first line keeps room for the block's buttons.
    const float first_line_end = left + width - (m.scope_ui ? z.Px(48) : 0.0f);
    float x = left, y = top.y;
    for (int32_t i = 0; i < 4; ++i) {
        const ImVec2 t = ImGui::CalcTextSize(kScopeTabs[i]);
        // The first tab never wraps, so a very narrow panel still starts on the top line. The
        // first line ends 48 scaled pixels early when the block has its buttons, which take 20 + 4
        // + 20 = 44; wrapped lines run the full width.
        if (i > 0 && x + t.x > (y == top.y ? first_line_end : left + width)) {
            x = left;
            y += h;
        }
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        ImGui::BeginDisabled(!enabled);
        if (ImGui::InvisibleButton(kIds[i], ImVec2(t.x, h)) && enabled && i != m.scope_index) out.scope_index = i;
        ImGui::EndDisabled();
        const ScopeRect r = LastItem();
        Keep(out, kNames[i], r);
        const bool current = i == m.scope_index;
        const int colour = !enabled ? kThemeDisabledText : (current ? kThemeText : kThemeSecondaryText);
        list->AddText(ImVec2(r.x0, std::round(r.y0 + (h - t.y) / 2)), Slot(colour), kScopeTabs[i]);
        if (current && enabled)
            list->AddRectFilled(ImVec2(r.x0, r.y1 - z.Px(2)), ImVec2(r.x1, r.y1), Slot(kThemeAccent));
        x += t.x + gap;
    }
    if (m.scope_ui) {
        // This y hides the tabs' own y on purpose of place: the buttons stay centred on the first
        // line however many lines the tabs take, while the outer y still marks the last line for
        // the cursor below.
        const float b = z.Px(20), y = std::round(top.y + (h - b) / 2);
        ScopeRect item;
        ImGui::SetCursorScreenPos(ImVec2(left + width - b, y));
        out.scope_fold_pressed = DrawScopesFoldButton(m.scopes_folded, b, z.s, &item);
        Keep(out, "scope_fold", item);
        ImGui::SetCursorScreenPos(ImVec2(left + width - 2 * b - z.Px(4), y));
        out.scope_window_pressed = DrawScopesOpenInWindowButton(b, z.s, &item);
        Keep(out, "scope_open_in_window", item);
        out.scope_block_folded = m.scopes_folded;
        // The last item here is the open-in-window button, so the fold button, drawn before it,
        // has to be tested by its rectangle.
        if (ImGui::IsItemHovered())
            out.tooltip = "Open in window\nThe Scopes window, and the scopes folded here while it is open";
        else if (ImGui::IsMouseHoveringRect(ImVec2(left + width - b, y), ImVec2(left + width, y + b)))
            out.tooltip = m.scopes_folded ? "Show the scopes" : "Fold the scopes (nothing is measured while folded)";
    }
    ImGui::SetCursorScreenPos(ImVec2(left, y + h));
}

void DrawScopeBox(ColorPanelOutput& out, const ColorPanelModel& m, float left, float width, const Sizes& z) {
    const float tabs_bottom = ImGui::GetCursorScreenPos().y;
    // When folded, just a rule is drawn. The drawing callback is not run and scope_plot is not
    // written, so its reader must not count on a plot rectangle in this state.
    if (m.scope_ui && m.scopes_folded) {
        Rule(left, left + width, tabs_bottom + z.Px(8));
        ImGui::SetCursorScreenPos(ImVec2(left, tabs_bottom + z.Px(16)));
        return;
    }
    // A kept height counts only with the scope controls on and when positive; otherwise the box is
    // 168 pixels high at scale 1.
    const float height = m.scope_ui && m.scope_height > 0.0f ? m.scope_height : z.Px(168);
    const ImVec2 a(left, tabs_bottom + z.Px(10)), b(left + width, a.y + height);
    ImGui::SetCursorScreenPos(a);
    // The invisible button takes mouse presses inside the box, while Dummy only reserves the
    // space.
    if (m.scope_ui) ImGui::InvisibleButton("##scope_box", ImVec2(width, height));
    else
        ImGui::Dummy(ImVec2(width, height));
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(a, b, Slot(kThemeDeepestBackground), z.Px(8));
    list->AddRect(a, b, Slot(kThemeBorder), z.Px(8));
    out.scope_plot = {a.x, a.y, b.x, b.y};
    Keep(out, "scope_box", out.scope_plot);
    if (m.draw_scope) {
        // Clipping to the box, intersected with the window's current clip, stops a scope from
        // painting over its neighbours or past the scrolled area.
        list->PushClipRect(a, b, true);
        m.draw_scope(list, out.scope_plot, std::clamp(m.scope_index, 0, 3));
        list->PopClipRect();
    }
    // The drag start is dereferenced, so a null one means no handle. The new height only goes to
    // the output; this frame's box keeps the height it was drawn with, and a change shows once the
    // model brings it back.
    if (m.scope_ui && m.scope_drag_start != nullptr) {
        ImGui::SetCursorScreenPos(ImVec2(a.x, b.y - z.Px(4)));
        const ScopesHeightHandle handle = DrawScopesHeightHandle(width, height, *m.scope_drag_start, z.s);
        Keep(out, "scope_handle", handle.rect);
        out.scope_height_default = handle.double_clicked;
        out.scope_height_drag = handle.dragging;
        out.scope_height_new = handle.new_height;
        out.scope_height_dragging = handle.active;
        if (handle.hovered && !handle.active)
            out.tooltip = "Drag: the scopes' height \xC2\xB7 Double-click: the default height";
    }
    // The figures under the box.
    ImFont* font = m.small_font != nullptr ? m.small_font : ImGui::GetFont();
    // The size comes from the current font even when the small font draws the text, so the figures
    // keep the same proportion to the panel.
    const float size = ImGui::GetFontSize() * 0.78f;
    const float y = b.y + z.Px(8);
    const std::string blacks = ClipFigureLabel(false, m.scope_results, m.clipped_blacks_pct);
    const std::string whites = ClipFigureLabel(true, m.scope_results, m.clipped_whites_pct);
    list->AddText(font, size, ImVec2(left, y), Slot(kThemeSecondaryText), blacks.c_str());
    const float bw = font->CalcTextSizeA(size, 1e9f, 0.0f, blacks.c_str()).x;
    const float ww = font->CalcTextSizeA(size, 1e9f, 0.0f, whites.c_str()).x;
    if (m.draw_scope) {
        // The caption stands centred between the figures, and only where it fits between them.
        const char* caption = kScopeCaptions[std::clamp(m.scope_index, 0, 3)];
        // In a width of 300 with figures 90 and 60 wide, an 80 wide caption starts at 110. That is
        // past 98, and 110 + 80 + 8 = 198 is below 240, so it is drawn.
        const float w = font->CalcTextSizeA(size, 1e9f, 0.0f, caption).x;
        const float x = std::round(left + (width - w) / 2);
        if (x >= left + bw + z.Px(8) && x + w + z.Px(8) <= left + width - ww)
            list->AddText(font, size, ImVec2(x, y), Slot(kThemeSecondaryText), caption);
    }
    // Only clipped whites turn orange, and only once measured. The test uses the unrounded value,
    // so 0.04 is orange although it prints as 0.0.
    const bool warn = m.scope_results && m.clipped_whites_pct > 0.0f;
    list->AddText(font, size, ImVec2(std::round(left + width - ww), y), Slot(warn ? kThemeOrange : kThemeSecondaryText),
                  whites.c_str());
    Keep(out, "scope_figures", {left, y, left + width, y + size});
    Rule(left, left + width, y + size + z.Px(10));
    ImGui::SetCursorScreenPos(ImVec2(left, y + size + z.Px(18)));
}

// The last message of a picker, Auto or a preset, above the stack.
void DrawNotice(ColorPanelOutput& out, const ColorPanelModel& m, float left, float width, const Sizes& z) {
    // An empty notice takes no height and leaves the cursor alone, so the stack moves up.
    if (m.notice.empty()) return;
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    DrawWrapped(m.notice, left + width);
    Keep(out, "notice", LastItem());
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetItemRectMax().y + z.Px(6)));
}

}  // namespace

std::vector<HeaderPlace> WrapHeaderItems(const std::vector<float>& widths, float available, float reserve, float gap) {
    std::vector<HeaderPlace> places(widths.size());
    size_t i = 0;
    int32_t line = 0;
    while (i < widths.size()) {
        const float d = line == 0 ? reserve : 0.0f;
        float e = 0.0f;
        size_t k = i;
        while (k < widths.size()) {
            const float with = e + (k > i ? gap : 0.0f) + widths[k];
            if (with + d > available) break;
            e = with;
            ++k;
        }
        // Nothing fitted on this line. If the reserve was the reason, the item is tried again on
        // the next line at full width; otherwise it is placed alone although too wide, since the
        // outer loop would never end without taking an item.
        if (k == i) {
            if (line == 0 && d > 0.0f) {
                ++line;
                continue;
            }
            e = widths[i];
            k = i + 1;
        }
        // For a line that fits, this is the right-aligned start. An item wider than the space
        // would get a negative start, so it begins at the left and runs over on the right.
        float x = std::max(available - e, d);
        for (size_t j = i; j < k; ++j) {
            places[j] = {x, line};
            x += widths[j] + gap;
        }
        i = k;
        ++line;
    }
    return places;
}

std::string ClipFigureText(bool results, float percent) {
    if (!results) return "\xE2\x80\x94";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", static_cast<double>(percent));
    return text;
}

std::string ClipFigureLabel(bool white, bool results, float percent) {
    return (white ? "Whites " : "Clipped blacks ") + ClipFigureText(results, percent);
}

void DrawColorPanel(ColorPanelOutput& out, const ColorPanelModel& model) {
    Sizes z{model.ui_scale > 0.0f ? model.ui_scale : 1.0f};
    // Has to come before the sections: Reset Grade and the parameter fields read and change this
    // copy, not the model.
    out.grade = model.grade;
    const float left = ImGui::GetCursorScreenPos().x;
    // Left edge and width are measured once, before any section moves the cursor, so all sections
    // share the same margins. The minimum of 1 matters because ImGui's InvisibleButton asserts on
    // a zero width, and the scope box can be one.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::PushID("color_panel");
    DrawHeader(out, model, left, width, z);
    DrawChannelRow(out, model, left, width, z);
    DrawScopeTabs(out, model, left, width, z);
    DrawScopeBox(out, model, left, width, z);
    DrawNotice(out, model, left, width, z);
    DrawPipelineStack(out, model, left, width);
    ImGui::PopID();
}

// An empty text leaves an earlier tooltip in place, and a later non-empty one replaces it. Going
// through "%s" keeps percent signs in a row or preset name from being read as a format.
void ColorPanelOutput::ShowGradeTooltip(const std::string& text) {
    if (text.empty()) return;
    SetTooltipInMainViewport("%s", text.c_str());
    tooltip = text;
}

namespace {

// Joins each command's name with its shortcut suffix when it has a shortcut, then replaces the two
// space choosers' entries. The order must match the defaults in GradeControlTooltip, since both
// are indexed by the same tooltip number.
std::array<std::string, kGradeTooltipCount> BuildGradeShortcutTexts() {
    // The player command each tooltip names, in tooltip order; the two space
    // choosers name the first of their six commands.
    static constexpr std::array<int32_t, kGradeTooltipCount> kCommands = {48, 57, 11, 12, 13, 14, 15, 65, 28, 29, 51,
                                                                          52, 53, 56, 54, 55, 16, 22, 58, 59, 60};
    constexpr size_t kInputSpaces = 16, kDisplaySpaces = 17;
    std::array<std::string, kGradeTooltipCount> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int32_t command = kCommands[i];
        texts[i] = CommandName(command);
        if (!ShortcutLabelForLevel(command).empty()) texts[i] += ShortcutSuffix(command);
    }
    // Positions 16 and 17 hold commands 16 and 22, the starts of two runs of six, so these texts
    // cover a whole run instead of the single command the loop wrote.
    texts[kInputSpaces] = ShortcutsTooltip(kCommands[kInputSpaces], 6);
    texts[kDisplaySpaces] = ShortcutsTooltip(kCommands[kDisplaySpaces], 6);
    return texts;
}

}  // namespace

// Returns a reference to the kept texts, so a caller that needs them past the next call should
// copy them: a changed keymap or layout rewrites the array in place.
const std::array<std::string, kGradeTooltipCount>& GradeShortcutTexts() {
    // What the texts were built from: the maps are compared in place every
    // call, and copied only when they moved.
    struct Kept {
        bool built = false;
        Keymap primary, secondary;
        uint64_t layout_builds = 0;
        std::array<std::string, kGradeTooltipCount> texts;
    };
    static Kept kept;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(kept);
    // The table is asked for first and the count read second, so a rebuild caused by that request
    // is already in the count compared below.
    const uint64_t layout_builds = (KeyboardLayoutTable(), KeyboardLayoutBuilds());
    // The first call builds because nothing is kept yet. Later ones build only if the layout count
    // or either keymap differs, and then store what they built from.
    if (!kept.built || kept.layout_builds != layout_builds || kept.primary != PrimaryKeymap() ||
        kept.secondary != SecondaryKeymap()) {
        kept.texts = BuildGradeShortcutTexts();
        kept.primary = PrimaryKeymap();
        kept.secondary = SecondaryKeymap();
        kept.layout_builds = layout_builds;
        kept.built = true;
    }
    return kept.texts;
}

// Looks for the model's override first and falls back to the fixed text. An index out of range
// gives an empty string, for which no tooltip is shown.
std::string GradeControlTooltip(const ColorPanelModel& model, int32_t index) {
    static constexpr std::array<const char*, kGradeTooltipCount> kDefaults = {"Reset All Grading",
                                                                              "Toggle Edit Target (Track A/B)",
                                                                              kChannelCommands[0],
                                                                              kChannelCommands[1],
                                                                              kChannelCommands[2],
                                                                              kChannelCommands[3],
                                                                              kChannelCommands[4],
                                                                              kChannelCommands[5],
                                                                              "Toggle Exposure Mode (Drag L/R)",
                                                                              "Toggle Gamma Mode (Drag L/R)",
                                                                              "Reset RGB Multiplier",
                                                                              "Reset Brightness",
                                                                              "Reset Contrast",
                                                                              "Reset Levels",
                                                                              "Reset Hue",
                                                                              "Reset Saturation",
                                                                              "Input Color Space",
                                                                              "Display Space",
                                                                              "Toggle Highlight Clipping",
                                                                              "Toggle 3D LUT",
                                                                              "Load .cube LUT..."};
    if (index < 0 || index >= kGradeTooltipCount) return {};
    const auto at = static_cast<size_t>(index);
    // The override list may be shorter than the defaults or have blank entries. With three
    // overrides, index 5 falls through to "Channel: Blue".
    if (at < model.tooltip_overrides.size() && !model.tooltip_overrides[at].empty()) return model.tooltip_overrides[at];
    return kDefaults[at];
}
