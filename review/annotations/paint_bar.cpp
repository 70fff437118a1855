#include "review/annotations/paint_bar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/layout/panel_table.h"

#include "platform/main_thread.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_bar_glyphs.h"
#include "review/annotations/paint_bar_layout.h"
#include "review/annotations/paint_bar_row.h"
#include "review/annotations/paint_bar_tools.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/paint_tools_config.h"
#include "review/annotations/paint_value_slider.h"
#include "review/annotations/wipe_divider.h"
#include "settings/interface_state_appearance.h"
#include "settings/preference_store.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

PaintBarPlace& Place() {
    static PaintBarPlace place;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(place);
    return place;
}

// Set by a double-click on the grip: the next frame puts the bar home.
bool& SendHome() {
    static bool send = false;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(send);
    return send;
}

struct GripPress {
    ImVec2 window;  // the bar's corner when the press began
    ImVec2 mouse;
};

// The handle at the row's start: a drag moves the bar, a double-click puts
// it back home. Six dots, brighter while hovered or held.
void DrawPaintBarGrip(float s) {
    static GripPress press;
    DOVRANE_MAIN_THREAD_STATIC(press);
    PaintBarPlace& place = Place();
    const ImVec2 corner = ImGui::GetWindowPos();
    const float width = std::round(14.0f * s);
    if (!ImGui::InvisibleButton("##PaintBarGrip", ImVec2(width, ImGui::GetFrameHeight()))) {}
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (ImGui::IsItemActivated()) press = {corner, mouse};
    if (active && (mouse.x != press.mouse.x || mouse.y != press.mouse.y)) {
        place.moved = true;
        place.moved_x = press.window.x + mouse.x - press.mouse.x;
        place.moved_y = press.window.y + mouse.y - press.mouse.y;
    }
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        place = {false, 0.0f, 0.0f, place.home_x, place.home_y};
        SendHome() = true;
    }
    if (hovered || active) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const float cx = std::round((min.x + max.x) * 0.5f), cy = std::round((min.y + max.y) * 0.5f);
    const ImU32 ink = ThemeColorU32(hovered || active ? 7 : 8);
    for (const float dx : {-3.0f * s, 3.0f * s})
        for (const float dy : {-6.0f * s, 0.0f, 6.0f * s})
            ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(std::round(cx + dx), std::round(cy + dy)),
                                                        std::max(s, 1.0f), ink, 8);
    if (hovered && !active) {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(std::round(12.0f * s), std::round(8.0f * s)));
        ImGui::SetTooltip("Drag to move the bar; double-click: back to its place");
        ImGui::PopStyleVar();
    }
    PaintBarReportBeingDrawn().grip = LastItemRect();
    PaintBarReportBeingDrawn().grip_hovered = hovered;
    PaintBarReportBeingDrawn().dragging = active && place.moved;
}

int32_t HistoryState(bool available) {
    return !available ? 0 : ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) ? 2 : 1;
}

struct Swatch {
    const char* label;
    std::array<float, 4> colour;
};

constexpr std::array<Swatch, 9> kSwatches = {{{"##red", {1.0f, 0.0f, 0.0f, 1.0f}},
                                              {"##orange", {1.0f, 0.55f, 0.0f, 1.0f}},
                                              {"##yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
                                              {"##green", {0.0f, 0.85f, 0.0f, 1.0f}},
                                              {"##cyan", {0.0f, 0.9f, 1.0f, 1.0f}},
                                              {"##blue", {0.0f, 0.3f, 1.0f, 1.0f}},
                                              {"##magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
                                              {"##white", {1.0f, 1.0f, 1.0f, 1.0f}},
                                              {"##black", {0.0f, 0.0f, 0.0f, 1.0f}}}};

struct SelectMode {
    const char* label;
    int32_t mode;
    const char* tip;
};

constexpr std::array<SelectMode, 2> kSelectModes = {
    {{"Rectangle##PaintSelectRectangle", kSelectRectangle,
      "Select by a rectangle: drag around the drawings (Shift: add)"},
     {"Lasso##PaintSelectLasso", kSelectLasso, "Select with a lasso: draw around the drawings (Shift: add)"}}};

// The selection modes show while the select tool is in hand for itself.
bool SelectModesShown(const PaintBarContext& context) {
    return *context.tool < 0 && context.select_mode && *context.select_mode;
}

// With the select tool: how a press on empty picture picks drawings.
void DrawSelectModeButtons(const PaintBarContext& context) {
    if (!SelectModesShown(context)) return;
    for (const SelectMode& mode : kSelectModes) {
        PaintBarSameLineOrWrap(PaintBarButtonWidth(mode.label));
        const bool on = SelectModeKind() == mode.mode;
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button(mode.label) && !SelectGestureUnderWay() && !on) {
            ClearDrawingSelection();
            SelectModeKind() = mode.mode;
        }
        NotePaintBarItem(PaintBarItemName(mode.label), "tool");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", mode.tip);
        if (on) ImGui::PopStyleColor();
    }
}

const char* DrawingsButtonLabel() { return PaintTools().drawings_shown ? "Hide" : "Show"; }

void DrawHistoryButtons(const PaintBarContext& context) {
    PaintBarSameLineOrWrap(PaintBarButtonWidth("Undo"));
    ImGui::BeginDisabled(context.undo_depth == 0);
    if (ImGui::Button("Undo") && context.undo) context.undo();
    NotePaintBarItem("undo", "history");
    PaintBarReportBeingDrawn().undo_state = HistoryState(context.undo_depth > 0);
    ImGui::EndDisabled();
    PaintBarSameLineOrWrap(PaintBarButtonWidth("Redo"));
    ImGui::BeginDisabled(context.redo_depth == 0);
    if (ImGui::Button("Redo") && context.redo) context.redo();
    NotePaintBarItem("redo", "history");
    PaintBarReportBeingDrawn().redo_state = HistoryState(context.redo_depth > 0);
    ImGui::EndDisabled();
    PaintBarSameLineOrWrap(PaintBarButtonWidth("Clear"));
    ImGui::BeginDisabled(context.strokes == 0);
    if (ImGui::Button("Clear") && context.clear) context.clear();
    NotePaintBarItem("clear", "history");
    PaintBarReportBeingDrawn().clear_state = HistoryState(context.strokes > 0);
    ImGui::EndDisabled();
    bool& shown = PaintTools().drawings_shown;
    PaintBarSameLineOrWrap(PaintBarButtonWidth(DrawingsButtonLabel()));
    if (ImGui::Button(DrawingsButtonLabel())) shown = !shown;
    NotePaintBarItem("drawings", "display");
}

constexpr const char* kOnionLabel = "Onion";
constexpr const char* kOnionSettingsLabel = "...##onion_settings";

float OnionCheckboxWidth() {
    return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(kOnionLabel).x;
}

// The onion skin's switch and its settings button, after the items before
// them on their line when they fit.
void DrawOnionControls(const PaintBarContext& context) {
    PaintBarSameLineOrWrap(OnionCheckboxWidth());
    ImGui::Checkbox(kOnionLabel, &PaintTools().onion_on);
    NotePaintBarItem("onion", "display");
    PaintBarSameLineOrWrap(PaintBarButtonWidth(kOnionSettingsLabel));
    if (ImGui::Button(kOnionSettingsLabel)) ImGui::OpenPopup("##onion_popover");
    NotePaintBarItem("onion_settings", "display");
    if (!ImGui::BeginPopup("##onion_popover")) return;
    NoteOpenPaintBarList("onion");
    OnionSkinSettings& onion = Preferences().onion_skin;
    const OnionSkinSettings before = onion;
    ImGui::SetNextItemWidth(120.0f);
    ImGui::SliderInt("Frames before", &onion.before, 0, 10);
    ImGui::SetNextItemWidth(120.0f);
    ImGui::SliderInt("Frames after", &onion.after, 0, 10);
    ImGui::SetNextItemWidth(120.0f);
    ImGui::SliderFloat("Opacity##onion", &onion.opacity, 0.0f, 1.0f, "%.2f");
    ImGui::Checkbox("Tint", &onion.tint);
    if (!(onion == before) && !ImGui::IsMouseDown(0) && context.save_now) context.save_now();
    if (ImGui::IsItemDeactivatedAfterEdit() && context.save_now) context.save_now();
    ImGui::EndPopup();
}

// An open popover that would cover the circle moves beside it, within the work area.
void KeepPopupClearOfShape(const PaintBarContext& context, const char* id, ImVec2 position, ImVec2 size) {
    if (!context.keep_clear || size.x <= 0.0f || !ImGui::IsPopupOpen(id)) return;
    const ImGuiViewport* area = ImGui::GetMainViewport();
    const PlacedRect placed = MovePopupClearOfCircle(
        position.x, position.y, size.x, size.y, context.clear_x, context.clear_y, context.clear_radius, area->WorkPos.x,
        area->WorkPos.y, area->WorkPos.x + area->WorkSize.x, area->WorkPos.y + area->WorkSize.y);
    if (placed.moved) ImGui::SetNextWindowPos(ImVec2(placed.x, placed.y));
}

void DrawPresetsPopover(const PaintBarContext& context) {
    static ImVec2 position;
    DOVRANE_MAIN_THREAD_STATIC(position);
    static ImVec2 size;
    DOVRANE_MAIN_THREAD_STATIC(size);
    KeepPopupClearOfShape(context, "##paint_presets", position, size);
    if (!ImGui::BeginPopup("##paint_presets")) return;
    position = ImGui::GetWindowPos();
    size = ImGui::GetWindowSize();
    NoteOpenPaintBarList("presets");
    PaintBarReportBeingDrawn().presets_popover =
        ItemRect{position.x, position.y, position.x + size.x, position.y + size.y, true};
    PaintBarReportBeingDrawn().presets_popover_frame = ImGui::GetFrameCount();
    static char name[64] = {};
    DOVRANE_MAIN_THREAD_STATIC(name);
    if (ImGui::IsWindowAppearing()) {
        const std::string next = NextPresetName();
        std::strncpy(name, next.c_str(), sizeof name - 1);
    }
    ImGui::SetNextItemWidth(160.0f);
    ImGui::InputText("##preset_name", name, sizeof name);
    ImGui::SameLine();
    if (ImGui::Button("Save") && StorePaintPreset(name, SnapshotPaintTools()) != 2 && context.save_now)
        context.save_now();
    for (const PaintPreset& preset : PaintPresets()) {
        if (!ImGui::Selectable(preset.name.c_str())) continue;
        ImVec4 colour = ImGui::GetStyleColorVec4(ImGuiCol_CheckMark);
        ApplyPaintToolsState(preset.state, *context.tool, {colour.x, colour.y, colour.z, colour.w});
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// The list button that opens the presets, and its popover.
void DrawPresetsButton(const PaintBarContext& context, ImVec2 size) {
    const float s = context.scale > 0.0f ? context.scale : 1.0f;
    if (ImGui::Button("##PaintPresets", size)) ImGui::OpenPopup("##paint_presets");
    DrawPaintBarEndGlyph(false, s);
    NotePaintBarItem("presets", "settings");
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Presets");
    DrawPresetsPopover(context);
}

// How far the bar's end reaches past the cursor.
float EndButtonsSpan(float s) {
    PaintBarLayout measured, ended;
    AppendPaintBarEndButtons(ended, measured, s);
    return ended.width;
}

// The bar's end, measured from where its last group stopped: a separator
// (none at the start of a line), the presets button and the close button.
void DrawEndButtons(const PaintBarContext& context) {
    const float s = context.scale > 0.0f ? context.scale : 1.0f;
    const ImVec2 origin = ImGui::GetWindowPos();
    const float top = ImGui::GetCursorScreenPos().y;
    const float height = ImGui::GetFrameHeight();
    const float measured_width = ImGui::GetCursorScreenPos().x - origin.x;
    PaintBarLayout measured;
    measured.width = measured_width;
    PaintBarLayout bar;
    AppendPaintBarEndButtons(bar, measured, s);
    const float separator = origin.x + bar.separators.back();
    if (measured_width >= 1.0f)
        ImGui::GetWindowDrawList()->AddLine(ImVec2(separator, top + std::round(4.0f * s)),
                                            ImVec2(separator, top + height - std::round(4.0f * s)),
                                            ImGui::GetColorU32(ImGuiCol_Separator), std::max(s, 1.0f));
    if (bar.presets_width > 0.0f) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x + bar.presets_x, top));
        DrawPresetsButton(context, ImVec2(bar.presets_width, height));
    }
    if (bar.close_width > 0.0f) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x + bar.close_x, top));
        if (ImGui::Button("##PaintBarClose", ImVec2(bar.close_width, height))) {
            *context.tool = -1;
            if (context.select_mode) *context.select_mode = false;
        }
        DrawPaintBarEndGlyph(true, s);
        PaintBarReportBeingDrawn().close = LastItemRect();
        if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Close the paint bar");
    }
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::Dummy(ImVec2(std::max(bar.width - (bar.close_x + bar.close_width), 0.0f), height));
}

// A value item's width: its widest value, and its label when labels show.
float PaintValueWidth(const char* label, const char* widest, bool labels) {
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    const float value = std::round(16.0f * s + ImGui::CalcTextSize(widest).x);
    return labels ? value + 6.0f * s + ImGui::CalcTextSize(label).x : value;
}

// One of the three value items at the cursor, as wide as its widest value and
// its label (when labels show), and recorded as the item named by the label
// in lower case.
void PaintValueItem(const char* label, float& value, float min, float max, const char* format, int32_t kind,
                    float multiplier, const char* widest) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = PaintValueWidth(label, widest, DrawnPaintBarForm().labels);
    const PaintSliderGeometry geometry{
        at.x, at.y, width, ImGui::GetFrameHeight(), DrawnPaintBarForm().labels ? label : nullptr, kind, multiplier};
    PaintValueSlider(label, value, min, max, format, &geometry);
    NotePaintBarItem(PaintBarItemName(label), "settings");
}

// Room for three digits beside the hold field's two step buttons.
float HoldFieldWidth() {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::CalcTextSize("999").x + 2.0f * style.FramePadding.x +
           2.0f * (ImGui::GetFrameHeight() + style.ItemInnerSpacing.x);
}

// A colour swatch's side, 18 pixels at scale 1.
float SwatchSide() { return std::round(18.0f * (UiScale() > 0.0f ? UiScale() : 1.0f)); }

// The swatches side by side from the cursor; what follows stays on their
// line. True when one was taken.
bool DrawSwatchRow() {
    bool taken = false;
    LivePaintSettings& live = LivePaint();
    for (const Swatch& swatch : kSwatches) {
        const ImVec4 colour(swatch.colour[0], swatch.colour[1], swatch.colour[2], 1.0f);
        if (ImGui::ColorButton(swatch.label, colour, ImGuiColorEditFlags_NoTooltip,
                               ImVec2(SwatchSide(), SwatchSide()))) {
            live.color = swatch.colour;
            live.has_color = true;
            taken = true;
        }
        PaintBarReportBeingDrawn().swatches.push_back({swatch.label + 2, swatch.colour, LastItemRect()});
        const bool last = &swatch == &kSwatches.back();
        ImGui::SameLine(0.0f, last ? -1.0f : PaintBarGroupGap(DrawnPaintBarForm().tool_names));
    }
    return taken;
}

// The swatches folded behind one button of the current colour; a click
// shows them, and a swatch taken folds them again. What follows stays on
// its line.
void DrawFoldedSwatches() {
    const std::array<float, 4>& live = LivePaint().color;
    const float side = ImGui::GetFrameHeight();
    if (ImGui::ColorButton("##PaintColorList", ImVec4(live[0], live[1], live[2], 1.0f), ImGuiColorEditFlags_NoTooltip,
                           ImVec2(side, side)))
        ImGui::OpenPopup("##paint_swatches");
    NotePaintBarItem("color", "color");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Color: click for the palette");
    if (ImGui::BeginPopup("##paint_swatches")) {
        NoteOpenPaintBarList("color");
        if (DrawSwatchRow()) ImGui::CloseCurrentPopup();
        ImGui::NewLine();
        ImGui::EndPopup();
    }
    ImGui::SameLine();
}

// The swatches (folded in the bar's folded form) on a line of their own,
// with `beside_swatches` (the history) drawn after them on it.
void DrawSwatches(const std::function<void()>& beside_swatches = {}) {
    PaintBarLineStart() = false;
    if (DrawnPaintBarForm().folded) DrawFoldedSwatches();
    else
        DrawSwatchRow();
    if (beside_swatches) {
        beside_swatches();
        return;
    }
    ImGui::NewLine();
    PaintBarLineStart() = true;
}

// The size, opacity and softness of new drawings, side by side from the
// cursor (the size after the items before it on their line, when it fits).
void DrawValueItems() {
    LivePaintSettings& live = LivePaint();
    PaintBarSameLineOrWrap(PaintValueWidth("Size", "100.0", DrawnPaintBarForm().labels));
    PaintValueItem("Size", live.size, 1.0f, 100.0f, "%.1f", 3, 1.0f, "100.0");
    PaintBarSameLineOrWrap(PaintValueWidth("Opacity", "100 %", DrawnPaintBarForm().labels));
    PaintValueItem("Opacity", live.opacity, 0.0f, 1.0f, "%.0f", 4, 100.0f, "100 %");
    PaintBarSameLineOrWrap(PaintValueWidth("Softness", "0.00", DrawnPaintBarForm().labels));
    PaintValueItem("Softness", live.softness, 0.0f, 1.0f, "%.2f", 5, 1.0f, "0.00");
}

// How many frames a new drawing holds, at the start of a line.
void DrawHoldField() {
    ImGui::SetNextItemWidth(HoldFieldWidth());
    ImGui::InputInt(DrawnPaintBarForm().labels ? "Hold" : "##Hold", &PaintTools().hold);
    NotePaintBarItem("hold", "settings");
    PaintTools().hold = std::clamp(PaintTools().hold, 1, 999);
}

// The floating bar's width in one form, row by row as it is drawn: the
// grip, the tools and the three values; the swatches with the history beside
// them; the hold and the onion skin with the end buttons.
float FloatingBarWidth(const PaintBarContext& context, PaintBarForm form, bool grip) {
    const bool names = form.tool_names, labels = form.labels;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = style.ItemSpacing.x;
    const float s = context.scale > 0.0f ? context.scale : 1.0f;
    const float folded_button = ImGui::GetFrameHeight();
    float tools = (grip ? std::round(14.0f * s) + gap : 0.0f) + PaintBarToolsWidth(names, form.folded);
    if (SelectModesShown(context))
        for (const SelectMode& mode : kSelectModes) tools += gap + PaintBarButtonWidth(mode.label);
    float swatches = form.folded ? folded_button + gap
                                 : static_cast<float>(kSwatches.size()) * (SwatchSide() + PaintBarGroupGap(names)) -
                                       PaintBarGroupGap(names) + gap;
    for (const char* label : {"Undo", "Redo", "Clear"}) swatches += PaintBarButtonWidth(label) + gap;
    swatches += PaintBarButtonWidth(DrawingsButtonLabel());
    tools += gap + PaintValueWidth("Size", "100.0", labels) + gap + PaintValueWidth("Opacity", "100 %", labels) + gap +
             PaintValueWidth("Softness", "0.00", labels);
    const float hold_label = labels ? style.ItemInnerSpacing.x + ImGui::CalcTextSize("Hold").x : 0.0f;
    const float onion = OnionCheckboxWidth();
    PaintBarLayout measured;
    measured.width = HoldFieldWidth() + hold_label + gap + onion + gap + PaintBarButtonWidth(kOnionSettingsLabel) + gap;
    PaintBarLayout ended;
    AppendPaintBarEndButtons(ended, measured, s);
    return std::max({tools, swatches, ended.width});
}

// The fullest form of the floating bar that fits the room its viewer leaves.
PaintBarForm FloatingBarForm(const PaintBarContext& context, float room) {
    const std::array<float, 4> widths = {
        FloatingBarWidth(context, {true, true}, true), FloatingBarWidth(context, {true, false}, true),
        FloatingBarWidth(context, {false, false}, true), FloatingBarWidth(context, {false, false, true, true}, true)};
    return ChoosePaintBarForm(widths, room);
}

}  // namespace

const PaintBarReport& LastPaintBarReport() { return PaintBarReportBeingDrawn(); }

const PaintBarPlace& CurrentPaintBarPlace() { return Place(); }

namespace {

// Opaque: the bar's controls stand over the picture, which must not show
// through between them.
constexpr float kPaintBarAlpha = 1.0f;

EssentialPaintRowReport& RowReport() {
    static EssentialPaintRowReport report;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(report);
    return report;
}

// The row's items: the drawing settings while a drawing tool is in hand, then
// the selection modes, the history and show or hide, and the presets last.
void DrawEssentialRowItems(const PaintBarContext& context, bool drawing_tool) {
    if (drawing_tool) {
        DrawSwatches();
        DrawValueItems();
        DrawHoldField();
        DrawOnionControls(context);
    }
    DrawSelectModeButtons(context);
    DrawHistoryButtons(context);
    const float s = context.scale > 0.0f ? context.scale : 1.0f;
    const float side = std::round(34.0f * s);
    PaintBarSameLineOrWrap(side);
    DrawPresetsButton(context, ImVec2(side, ImGui::GetFrameHeight()));
}

}  // namespace

void DrawPaintBarEssentialRow(const PaintBarContext& context, float x, float y) {
    if (!context.tool) return;
    const float s = context.scale > 0.0f ? context.scale : 1.0f;
    PaintBarRowRightEdge() =
        context.viewer_width > 0.0f ? context.viewer_x + context.viewer_width - std::round(10.0f * s) : 0.0f;
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(kPaintBarAlpha);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoMove;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(std::round(6.0f * s), std::round(6.0f * s)));
    const bool open = ImGui::Begin(kPaintToolsEssentialRowName, nullptr, kFlags);
    ImGui::PopStyleVar();
    EssentialPaintRowReport& row = RowReport();
    row = EssentialPaintRowReport{};
    PaintBarReport& report = PaintBarReportBeingDrawn();
    report.undo_steps = context.undo_depth;
    report.redo_steps = context.redo_depth;
    report.strokes = context.strokes;
    report.open_popovers.clear();
    if (open) {
        row.frame = ImGui::GetFrameCount();
        const ImVec2 at = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        row.rect = ItemRect{at.x, at.y, at.x + size.x, at.y + size.y, true};
        report.history_frame = row.frame;
        PaintBarNoteTarget() = &row.items;
        PaintBarLineStart() = true;
        PaintBarRowsWrap() = true;
        DrawnPaintBarForm() = PaintBarForm{};
        DrawEssentialRowItems(context, *context.tool >= 0 && *context.tool <= 3);
        PaintBarNoteTarget() = nullptr;
    }
    ImGui::End();
}

const EssentialPaintRowReport& LastEssentialPaintRow() { return RowReport(); }

namespace {

// A dragged bar stays inside the viewer, `margin` from its sides, also when
// the window shrinks; the left and top limits win when it is larger.
void UserPaintBarPosition(PaintBarPlace& place, const PaintBarContext& context, float bar_width, float bar_height,
                          float margin) {
    if (context.viewer_width <= 0.0f) return;
    place.moved_x = std::clamp(place.moved_x, context.viewer_x + margin,
                               std::max(PaintBarRowRightEdge() - bar_width, context.viewer_x + margin));
    place.moved_y = std::max(place.moved_y, context.bottom - context.viewer_height + margin);
    place.moved_y = std::min(
        place.moved_y, std::max(context.bottom - margin - bar_height, context.bottom - context.viewer_height + margin));
}

}  // namespace

bool PaintBarShown(int32_t tool, bool select_mode) {
    return (tool >= 0 && tool <= 3) || tool == kToolEraser || tool == kToolColorPicker || (tool < 0 && select_mode);
}

void DrawPaintColorBar(const PaintBarContext& context) {
    if (!context.tool) return;
    const float s = context.scale > 0.0f ? context.scale : 1.0f;
    const float margin = std::round(10.0f * s);
    PaintBarRowRightEdge() = context.viewer_width > 0.0f ? context.viewer_x + context.viewer_width - margin : 0.0f;
    const PaintBarReport& last = PaintBarReportBeingDrawn();
    PaintBarPlace& place = Place();
    const float bar_width = last.rect.drawn ? last.rect.max_x - last.rect.min_x : 0.0f;
    const float bar_height = last.rect.drawn ? last.rect.max_y - last.rect.min_y : 0.0f;
    // A bar resting at its corner keeps to it when the window grows or
    // shrinks under it.
    const bool rested_home = last.rect.drawn && std::fabs(last.rect.min_x - place.home_x) < 0.5f &&
                             std::fabs(last.rect.min_y - place.home_y) < 0.5f;
    const float old_home_x = std::exchange(place.home_x, context.left + 8.0f);
    // A bar taller than its viewer keeps its top row in the viewer, in reach.
    const float top = context.viewer_height > 0.0f ? context.bottom - context.viewer_height + margin : -1e9f;
    const float old_home_y = std::exchange(place.home_y, std::max(context.bottom - 8.0f - bar_height, top));
    const bool home_moved =
        std::fabs(old_home_x - place.home_x) >= 0.5f || std::fabs(old_home_y - place.home_y) >= 0.5f;
    const bool went_home = std::exchange(SendHome(), false);
    if (context.place) {
        ImGui::SetNextWindowPos(ImVec2(context.place_x, context.place_y), ImGuiCond_Always);
    } else if (place.moved) {
        UserPaintBarPosition(place, context, bar_width, bar_height, margin);
        ImGui::SetNextWindowPos(ImVec2(place.moved_x, place.moved_y), ImGuiCond_Always);
    } else if (went_home || (rested_home && home_moved)) {
        ImGui::SetNextWindowPos(ImVec2(place.home_x, place.home_y), ImGuiCond_Always);
    } else if (PaintBarRowRightEdge() > 0.0f && last.rect.drawn && !rested_home &&
               (last.rect.max_x > PaintBarRowRightEdge() + 0.5f || last.rect.max_y > context.bottom - 8.0f + 0.5f)) {
        // A bar away from its corner that sticks out of the viewer (the viewer
        // narrowed, or its rows wrapped) comes back inside. One at its corner
        // stays there: its form narrows to the room in the next frame.
        const float x =
            std::max(context.viewer_x + margin, std::min(last.rect.min_x, PaintBarRowRightEdge() - bar_width));
        const float y = std::max(context.bottom - context.viewer_height + margin,
                                 std::min(last.rect.min_y, context.bottom - 8.0f - bar_height));
        ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
    } else {
        ImGui::SetNextWindowPos(ImVec2(context.left + 8.0f, context.bottom - 8.0f), ImGuiCond_Appearing,
                                ImVec2(0.0f, 1.0f));
    }
    ImGui::SetNextWindowBgAlpha(kPaintBarAlpha);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    // The bar sits tight around its controls; its popovers keep the theme's padding.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const bool open = ImGui::Begin(kPaintToolsFloatingWindowName, nullptr, kFlags);
    ImGui::PopStyleVar();
    PaintBarReport& report = PaintBarReportBeingDrawn();
    report = PaintBarReport{};
    report.undo_steps = context.undo_depth;
    report.redo_steps = context.redo_depth;
    report.strokes = context.strokes;
    report.room_width = context.viewer_width > 0.0f ? std::max(context.viewer_width - 2.0f * margin, 0.0f) : 0.0f;
    if (open) {
        report.frame = ImGui::GetFrameCount();
        const ImVec2 at = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        report.rect = ItemRect{at.x, at.y, at.x + size.x, at.y + size.y, true};
        // Dragged by its background, a moved bar stays where it is let go.
        if (place.moved && GImGui->MovingWindow == ImGui::GetCurrentWindow()) {
            place.moved_x = at.x;
            place.moved_y = at.y;
        }
        // The classic theme's panel has no grip (the window itself is dragged)
        // and wraps its rows; the bar takes the form that fits its room, and
        // wraps the rows of its narrowest when even that is too wide, so no
        // control is left past the viewer's side.
        const bool skinned = ActiveThemeId() != kThemeClassic;
        DrawnPaintBarForm() = skinned ? FloatingBarForm(context, report.room_width) : PaintBarForm{};
        PaintBarRowsWrap() = !skinned || !DrawnPaintBarForm().fits;
        report.tool_names_shown = DrawnPaintBarForm().tool_names;
        report.labels_shown = DrawnPaintBarForm().labels;
        report.fits = DrawnPaintBarForm().fits;
        report.folded = DrawnPaintBarForm().folded;
        PaintBarLineStart() = true;
        if (skinned) {
            DrawPaintBarGrip(s);
            PaintBarLineStart() = false;
        }
        // The tools and the values of new drawings on the first row, the
        // colours with the history on the second, the hold and the onion skin
        // with the end buttons on the third.
        DrawPaintBarTools(context);
        DrawSelectModeButtons(context);
        DrawValueItems();
        DrawSwatches([&context] { DrawHistoryButtons(context); });
        DrawHoldField();
        DrawOnionControls(context);
        PaintBarSameLineOrWrap(EndButtonsSpan(s));
        DrawEndButtons(context);
    }
    ImGui::End();
}
