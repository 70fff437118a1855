/*
 * Draws the contact sheet's bar in immediate mode and turns its clicks into setting changes or a
 * command code for the canvas. Each frame the item widths are measured, a layout decides which
 * items stand on the bar and which move to the More menu, and the drawing code only notes what was
 * clicked in a BarChoice. That choice is applied after both bars are drawn: settings change here
 * and are saved, while other codes go back to the caller. The rectangles of the last drawn frame
 * are kept in one main-thread record, from which the JSON report is built.
 */
#include "app/contact_sheet/contact_sheet_bar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_selection_bar.h"
#include "app/contact_sheet/contact_sheet_storyboard.h"
#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/vector_icons.h"

namespace {

using nlohmann::json;

// Indices into the theme's colours, resolved through ThemeColorU32 at each draw, so a change of
// theme needs nothing here.
constexpr int kBarFill = 1;
constexpr int kBarLine = 5;
constexpr int kCaption = 8;
constexpr int kMoreDotsHovered = 7;
constexpr int kMoreDots = 17;
constexpr int kButtonHovered = 91;
constexpr int kButtonFill = 2;
constexpr int kButtonBorder = 6;

// ImGui shows only the text before "##" and takes the whole string as the ID. The order here, in
// kDisplayNames and in DisplayMode's result has to stay the same, since the index is the display
// mode.
constexpr const char* kDisplayLabels[] = {"Grid##CsDisplay", "Storyboard: all clips##CsDisplay",
                                          "Storyboard: active clip##CsDisplay"};
constexpr const char* kDisplayNames[] = {"Grid", "Storyboard: all clips", "Storyboard: active clip"};
constexpr const char* kMultiPlayTip =
    "Every card plays with the playhead, at a resolution chosen for the card.\n"
    "A card that cannot show the playhead's frame says so: LATE, MISSING, UNREADABLE.\n"
    "Paused, hovering a card scrubs every card together.";

// The record of one drawn frame, replaced whole when the next one starts. A frame of -1 means that
// the bar has not been drawn yet.
struct DrawnBar {
    int32_t frame = -1;
    ContactSheetRect rect, more;
    // Indexed by item code; a rectangle counts only where `drawn` is true for the same index,
    // since an item in the More menu leaves its entry at the default.
    std::array<ContactSheetRect, kContactSheetBarItems> items{};
    std::array<bool, kContactSheetBarItems> drawn{};
    std::vector<int32_t> in_more;
    float height = 0.0f;
    std::array<ScreenRect, 3> segments{};
    std::map<std::string, ContactSheetRect> more_items;  // the More menu's entries while it is open
};

DrawnBar& BarDrawn() {
    static DrawnBar drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// A scale of zero or less falls back to 1, so that the bar never shrinks to nothing.
float BarScale() {
    const float s = UiScale();
    return s > 0.0f ? s : 1.0f;
}

// The last argument leaves out what follows "##", so the width is that of the text on screen.
float BarTextWidth(const char* text) { return ImGui::CalcTextSize(text, nullptr, true).x; }

// The widths the layout folds by. They repeat the paddings the draw functions use, so a padding
// changed there has to change here too, or labels get cut off or items fold too early.
std::array<float, kContactSheetBarItems> MeasureContactSheetBarItems(float s) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frame_h = ImGui::GetFrameHeight();
    std::array<float, kContactSheetBarItems> w{};
    // At scale 1 this is 4 + 6 = 10 pixels around the segments, and each name then adds its text
    // and 24 pixels, the same 2 * round(12 * s) that DrawItem weighs the segments by.
    float segments = 2 * std::round(2 * s) + 2 * std::round(3 * s);
    for (const char* name : kDisplayNames) segments += 2 * std::round(12 * s) + BarTextWidth(name);
    w[kBarDisplay] = std::round(segments);
    float widest = 0.0f;
    // The combo is sized for its widest label, so picking another card size does not shift the
    // items after it.
    for (const ContactSheetCardSize& size : ContactSheetCardSizes())
        widest = std::max(widest, BarTextWidth(size.label));
    // Caption, gap, then the combo box with room for its square arrow button. DrawSizeCombo takes
    // the caption and the same gap off again to find the box's width.
    w[kBarSize] = BarTextWidth("Size") + std::round(8 * s) + std::round(frame_h + widest + 2 * style.FramePadding.x);
    w[kBarMultiPlay] = std::round(frame_h + style.ItemInnerSpacing.x + BarTextWidth("Multi-Play"));
    w[kBarAutoReflow] = std::round(frame_h + style.ItemInnerSpacing.x + BarTextWidth("Auto-Reflow"));
    // At scale 1 the label gets 6 + 7 + 24 = 37 pixels beside its text.
    for (const auto& [item, label] : {std::pair{kBarOrder, "Order"}, std::pair{kBarView, "View"}})
        w[item] = std::round(std::round(6 * s) + BarTextWidth(label) + std::round(7 * s) + 2 * std::round(12 * s));
    w[kBarMatch] = std::round(2 * std::round(10 * s) + BarTextWidth("Match colors..."));
    w[kBarPaint] = std::round(2 * std::round(10 * s) + BarTextWidth("Paint"));
    return w;
}

// What one frame of the bar asks of the settings and of the canvas.
struct BarChoice {
    int32_t action = kBarNoAction;
    int32_t value = 0;  // the slices per clip with action 8
    // Zero means that no size was picked.
    float card_w = 0.0f;
    int32_t display = -1;  // 0 grid, 1 storyboard of all clips, 2 of the active clip
    // Requests to flip the setting, not its new value.
    bool multi_play = false, auto_reflow = false;
};

// Folds two settings into one index. With the storyboard off the result is 0 whatever
// storyboard_mode holds; with it on, mode 1 gives 2 and any other mode gives 1.
int32_t DisplayMode() {
    const ContactSheetSettings& settings = Preferences().contact_sheet;
    return settings.storyboard ? (settings.storyboard_mode == 1 ? 2 : 1) : 0;
}

// Serves both the Order button's popup and the submenu under More, so the entries only note a code
// and leave the work to the caller.
void OrderEntries(BarChoice& choice) {
    if (ImGui::MenuItem("Playback Order")) choice.action = kBarPlaybackOrder;
    if (ImGui::MenuItem("Tidy Up Grid")) choice.action = kBarTidyUp;
    if (ImGui::MenuItem("Apply Order to Playlist")) choice.action = kBarApplyOrder;
}

void DrawContactSheetViewMenu(BarChoice& choice) {
    const ContactSheetSettings& settings = Preferences().contact_sheet;
    if (ImGui::MenuItem("Reset Zoom & Pan (1:1)")) choice.action = kBarResetZoom;
    if (ImGui::MenuItem("Fit All in View")) choice.action = kBarFitAll;
    if (ImGui::MenuItem("Show Name & Version Labels", nullptr, settings.labels)) choice.action = kBarFlipLabels;
    if (ImGui::MenuItem("Show Approval Status Badges", nullptr, settings.badges)) choice.action = kBarFlipBadges;
    // Slices exist only in the storyboard, so the grid's menu ends here.
    if (!settings.storyboard) return;
    const int32_t slices = DrawSlicesPerClipMenu(0);
    // Zero or less means that nothing was picked this frame, and an action noted above stays as it
    // is.
    if (slices > 0) {
        choice.action = kBarSlicesPerClip;
        choice.value = slices;
    }
}

// The same list for two hosts: menu items inside the More menu, selectables inside the combo.
void SizeEntries(BarChoice& choice, bool menu) {
    const float current = Preferences().contact_sheet.card_w;
    for (const ContactSheetCardSize& size : ContactSheetCardSizes()) {
        // An exact comparison is enough for widths picked here, which are copied from this table;
        // a width from elsewhere that matches no entry leaves them all unticked.
        const bool picked = current == size.width;
        if (menu ? ImGui::MenuItem(size.label, nullptr, picked) : ImGui::Selectable(size.label, picked))
            choice.card_w = size.width;
    }
}

void DrawSizeCombo(const ContactSheetBarPlacement& at, float s, BarChoice& choice) {
    const float caption = BarTextWidth("Size");
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(ImVec2(start.x, start.y + (at.height - ImGui::GetFontSize()) / 2),
                                        ThemeColorU32(kCaption), "Size");
    const float combo_w = at.width - caption - std::round(8 * s);
    ImGui::SetCursorScreenPos(ImVec2(start.x + at.width - combo_w, start.y));
    // ImGui makes a combo as tall as the font plus twice the vertical padding, so the padding is
    // derived from the height wanted: 36 pixels with a 16 pixel font gives 10. A font taller than
    // the item gives 0 instead of a negative padding.
    ImGui::PushStyleVar(
        ImGuiStyleVar_FramePadding,
        ImVec2(ImGui::GetStyle().FramePadding.x, std::max(std::round((at.height - ImGui::GetFontSize()) / 2), 0.0f)));
    ImGui::SetNextItemWidth(combo_w);
    const float current = Preferences().contact_sheet.card_w;
    char preview[32];
    // The fallback for a width outside the table, for example "250px"; the loop below replaces it
    // with the label when a size matches.
    std::snprintf(preview, sizeof(preview), "%.0fpx", current);
    for (const ContactSheetCardSize& size : ContactSheetCardSizes())
        if (size.width == current) std::snprintf(preview, sizeof(preview), "%s", size.label);
    if (ImGui::BeginCombo("##CsSize", preview)) {
        SizeEntries(choice, false);
        ImGui::EndCombo();
    }
    ImGui::PopStyleVar();
}

// `toggled` is only ever set, never cleared, so the caller starts it at false.
void DrawCheckbox(const char* id, bool value, const ContactSheetBarPlacement& at, bool& toggled, const char* tip) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // ImGui's checkbox has its own frame height, so it is centred in the taller item.
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + std::round((at.height - ImGui::GetFrameHeight()) / 2)));
    // ImGui flips this copy; the setting itself changes later, in ApplyChoice.
    bool shown = value;
    if (ImGui::Checkbox(id, &shown)) toggled = true;
    if (tip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
}

// `menu` has to be the same string for the query, the opening and the popup, all under the same ID
// stack, or the popup is never found.
void DrawMenuButton(const char* id, const char* label, const char* menu, const ContactSheetBarPlacement& at, float s,
                    BarChoice& choice, void (*entries)(BarChoice&)) {
    // Read before the button is drawn, so the button looks open from the frame after the click.
    const bool open = ImGui::IsPopupOpen(menu);
    if (DrawDropdownButton(id, label, ImVec2(at.width, at.height), open, s) ||
        ImGui::IsItemClicked(ImGuiMouseButton_Right))
        ImGui::OpenPopup(menu);
    if (ImGui::BeginPopup(menu)) {
        entries(choice);
        ImGui::EndPopup();
    }
}

void DrawItem(const ContactSheetBarPlacement& at, float s, BarChoice& choice) {
    switch (at.item) {
        case kBarDisplay: {
            float weights[3];
            float total = 0.0f;
            // Each weight is a segment's measured width, then its share of the total: 60, 180 and
            // 160 pixels become 0.15, 0.45 and 0.4. The lower bound of 1 below keeps the division
            // from a zero total.
            for (int i = 0; i < 3; ++i) total += weights[i] = 2 * std::round(12 * s) + BarTextWidth(kDisplayNames[i]);
            for (float& weight : weights) weight /= std::max(total, 1.0f);
            const int32_t clicked = DrawSegmentedControl(kDisplayLabels, 3, DisplayMode(), ImVec2(at.width, at.height),
                                                         s, weights, BarDrawn().segments.data());
            if (clicked >= 0) choice.display = clicked;
            break;
        }
        case kBarSize: DrawSizeCombo(at, s, choice); break;
        case kBarMultiPlay:
            // Multi-Play is read from the canvas state and not from the preferences, as
            // ApplyChoice flips it there without saving.
            DrawCheckbox("Multi-Play##CsMultiPlay", TheContactSheetCanvas().multi_play, at, choice.multi_play,
                         kMultiPlayTip);
            break;
        case kBarAutoReflow:
            DrawCheckbox("Auto-Reflow##CsAutoReflow", Preferences().contact_sheet_reflow_grid, at, choice.auto_reflow,
                         nullptr);
            break;
        case kBarOrder: DrawMenuButton("##CsOrder", "Order", "##CsOrderMenu", at, s, choice, OrderEntries); break;
        case kBarView:
            DrawMenuButton("##CsView", "View", "##CsViewMenu", at, s, choice, DrawContactSheetViewMenu);
            break;
        case kBarMatch:
            // Passed as never on, since this button opens a dialog and has no state to show,
            // unlike Paint below.
            if (DrawOptionToggle("##CsMatch", "Match colors...", ImVec2(at.width, at.height), false, s))
                choice.action = kBarOpenAutoMatch;
            break;
        case kBarPaint:
            if (DrawOptionToggle("##CsPaint", "Paint", ImVec2(at.width, at.height),
                                 TheContactSheetCanvas().paint_bar_open, s))
                choice.action = kBarFlipPaint;
            break;
        default: break;
    }
}

// One moved item in the More menu.
void MoreEntry(int32_t item, BarChoice& choice) {
    switch (item) {
        case kBarDisplay:
            // Picking the ticked mode again is harmless: ApplyChoice ignores a mode that is
            // already set.
            for (int i = 0; i < 3; ++i)
                if (ImGui::MenuItem(kDisplayNames[i], nullptr, i == DisplayMode())) choice.display = i;
            ImGui::Separator();
            break;
        case kBarSize:
            if (ImGui::BeginMenu("Size")) {
                SizeEntries(choice, true);
                ImGui::EndMenu();
            }
            break;
        case kBarMultiPlay:
            if (ImGui::MenuItem("Multi-Play", nullptr, TheContactSheetCanvas().multi_play)) choice.multi_play = true;
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kMultiPlayTip);
            break;
        case kBarAutoReflow:
            if (ImGui::MenuItem("Auto-Reflow", nullptr, Preferences().contact_sheet_reflow_grid))
                choice.auto_reflow = true;
            break;
        case kBarOrder:
            if (ImGui::BeginMenu("Order")) {
                OrderEntries(choice);
                ImGui::EndMenu();
            }
            break;
        case kBarView:
            if (ImGui::BeginMenu("View")) {
                DrawContactSheetViewMenu(choice);
                ImGui::EndMenu();
            }
            break;
        case kBarMatch:
            if (ImGui::MenuItem("Match colors...")) choice.action = kBarOpenAutoMatch;
            break;
        case kBarPaint:
            if (ImGui::MenuItem("Paint", nullptr, TheContactSheetCanvas().paint_bar_open))
                choice.action = kBarFlipPaint;
            break;
        default: break;
    }
}

// The plain entries' rectangles, for scripts that click them.
void NoteMoreItem(int32_t item) {
    // The remaining items are submenus or several entries, for which the last item's rectangle
    // would not stand for one plain entry.
    if (item != kBarMultiPlay && item != kBarAutoReflow && item != kBarMatch && item != kBarPaint) return;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    BarDrawn().more_items[ContactSheetBarControlName(item)] = {a.x, a.y, b.x, b.y};
}

void MoreEntries(const std::vector<int32_t>& items, BarChoice& choice) {
    for (const int32_t item : items) {
        // NoteMoreItem reads ImGui's last item, so it has to follow its entry directly, before
        // another one is drawn.
        MoreEntry(item, choice);
        NoteMoreItem(item);
    }
}

// The layout's coordinates are relative to the bar, hence the added origin.
void DrawMoreButton(const ContactSheetBarLayout& layout, const ImVec2& origin, float s, BarChoice& choice) {
    const ImVec2 p0(origin.x + layout.more_x, origin.y + layout.more_y);
    const ImVec2 p1(p0.x + layout.more_size, p0.y + layout.more_size);
    ImGui::SetCursorScreenPos(p0);
    // An invisible button takes the pointer; the ground, border and dots are drawn over its place
    // by hand.
    ImGui::InvisibleButton("##CsBarMore", ImVec2(layout.more_size, layout.more_size));
    const bool hovered = ImGui::IsItemHovered();
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) || ImGui::IsItemClicked(ImGuiMouseButton_Right))
        ImGui::OpenPopup("##CsBarMoreMenu");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float thickness = std::max(std::round(s), 1.0f);
    draw->AddRectFilled(p0, p1, ThemeColorU32(hovered ? kButtonHovered : kButtonFill), std::round(8 * s));
    draw->AddRect(p0, p1, ThemeColorU32(kButtonBorder), std::round(8 * s), 0, thickness);
    DrawEllipsisDots(draw, p0, p1, ThemeColorU32(hovered ? kMoreDotsHovered : kMoreDots), s);
    BarDrawn().more = {p0.x, p0.y, p1.x, p1.y};
    // The entries run only while the popup is open, so more_items stays empty in other frames.
    if (ImGui::BeginPopup("##CsBarMoreMenu")) {
        MoreEntries(layout.in_more, choice);
        ImGui::EndPopup();
    }
}

// Applies what the bar chose to the settings; true when something saved
// changed. The settings' action codes count as no action afterwards.
bool ApplyChoice(BarChoice& choice) {
    ContactSheetSettings& settings = Preferences().contact_sheet;
    ContactSheetCanvasState& canvas = TheContactSheetCanvas();
    bool save = false;
    // Compared with the current mode first, so that a click on the active segment writes no
    // configuration.
    if (choice.display >= 0 && choice.display != DisplayMode()) {
        settings.storyboard = choice.display != 0;
        // Going back to the grid leaves storyboard_mode alone. For display 2 the pair becomes on
        // and 1, which DisplayMode reads back as 2.
        if (settings.storyboard) settings.storyboard_mode = choice.display == 2 ? 1 : 0;
        save = true;
    }
    if (choice.card_w > 0.0f && choice.card_w != settings.card_w) {
        settings.card_w = choice.card_w;
        save = true;
    }
    // Lasts for the run only, so it does not ask for a save.
    if (choice.multi_play) canvas.multi_play = !canvas.multi_play;
    if (choice.auto_reflow) {
        Preferences().contact_sheet_reflow_grid = !Preferences().contact_sheet_reflow_grid;
        save = true;
    }
    // Slices per clip and the paint bar last for the run only.
    switch (choice.action) {
        case kBarFlipLabels:
            settings.labels = !settings.labels;
            save = true;
            break;
        case kBarFlipBadges:
            settings.badges = !settings.badges;
            save = true;
            break;
        case kBarSlicesPerClip: canvas.slices = choice.value; break;
        case kBarFlipPaint: canvas.paint_bar_open = !canvas.paint_bar_open; break;
        // Codes meant for the canvas, and no action at all, leave with choice.action untouched, so
        // the caller can pass them on.
        default: return save;
    }
    choice.action = kBarNoAction;
    return save;
}

// The bar itself; what it chose, not yet applied.
BarChoice DrawContactSheetBar(const ImVec2& origin, float width) {
    const float s = BarScale();
    const ContactSheetBarLayout layout = LayoutContactSheetBar(MeasureContactSheetBarItems(s), width, s);
    DrawnBar& drawn = BarDrawn();
    // Reset before any drawing, because the segments, the More button and its entries write into
    // this same record further down; a later reset would lose them.
    drawn = DrawnBar{};
    drawn.height = layout.bar_h;
    drawn.rect = {origin.x, origin.y, origin.x + width, origin.y + layout.bar_h};
    drawn.in_more = layout.in_more;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + layout.bar_h), ThemeColorU32(kBarFill));
    const float line = std::max(std::round(s), 1.0f);
    draw->AddRectFilled(ImVec2(origin.x, origin.y + layout.bar_h - line),
                        ImVec2(origin.x + width, origin.y + layout.bar_h), ThemeColorU32(kBarLine));
    ImGui::PushClipRect(origin, ImVec2(origin.x + width, origin.y + layout.bar_h), true);
    BarChoice choice;
    for (const ContactSheetBarPlacement& at : layout.placed) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x + at.x, origin.y + at.y));
        // Scopes the ImGui IDs by item, so popups and widgets of different items cannot collide.
        ImGui::PushID(at.item);
        DrawItem(at, s, choice);
        ImGui::PopID();
        drawn.items[static_cast<size_t>(at.item)] = {origin.x + at.x, origin.y + at.y, origin.x + at.x + at.width,
                                                     origin.y + at.y + at.height};
        drawn.drawn[static_cast<size_t>(at.item)] = true;
    }
    if (layout.more) DrawMoreButton(layout, origin, s, choice);
    ImGui::PopClipRect();
    // Leaves the cursor under the bar, whichever item was drawn last.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + layout.bar_h));
    drawn.frame = ImGui::GetFrameCount();
    return choice;
}

}  // namespace

// Gives 20 + 36 = 56 pixels at scale 1 and 26 + 45 = 71 at 1.25, each part being rounded by
// itself. The selection bar and the cards are placed by this value while the ground is drawn with
// layout.bar_h, so the two have to agree.
float ContactSheetBarHeight() { return 2 * std::round(10 * BarScale()) + std::round(36 * BarScale()); }

int32_t TakeSelectionBarChoice(const ContactSheetSelectionChoice& chosen, int32_t bar_code, int32_t& status) {
    if (chosen.deselect_all) {
        TheContactSheetCanvas().selection.clear();
        // The anchor goes with the selection, or it would still name a card that is no longer
        // picked.
        TheContactSheetCanvas().selection_anchor = -1;
    }
    return ContactSheetBarsCode(bar_code, chosen, status);
}

int32_t DrawContactSheetBars(const ImVec2& origin, float width, int32_t& status, int32_t playhead) {
    BarChoice choice = DrawContactSheetBar(origin, width);
    // Both bars are drawn before a choice is applied, so this bar's items all show the settings as
    // they stood when the frame began.
    const ContactSheetSelectionChoice chosen =
        DrawContactSheetSelectionBar(ImVec2(origin.x, origin.y + ContactSheetBarHeight()), width);
    // One save covers whatever changed in the frame. This has to come before the return below,
    // since ApplyChoice clears the codes it has carried out.
    if (ApplyChoice(choice)) SaveSessionConfig(playhead);
    return TakeSelectionBarChoice(chosen, choice.action, status);
}

json ContactSheetBarJson() {
    const DrawnBar& drawn = BarDrawn();
    // The context is checked before GetFrameCount is asked again, which needs one. A bar drawn in
    // frame 100 is still reported in frame 102 and is null from 103 on.
    if (drawn.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - drawn.frame > 2)
        return json();
    auto rect = [](const ContactSheetRect& r) { return json::array({r.x0, r.y0, r.x1, r.y1}); };
    json controls = json::object();
    // Every control has a key; one that is not on the bar itself has null for its rectangle.
    for (int32_t i = 0; i < kContactSheetBarItems; ++i)
        controls[ContactSheetBarControlName(i)] =
            drawn.drawn[static_cast<size_t>(i)] ? rect(drawn.items[static_cast<size_t>(i)]) : json();
    json in_more = json::array();
    for (const int32_t item : drawn.in_more) in_more.push_back(ContactSheetBarControlName(item));
    json segments = json::array();
    for (const ScreenRect& r : drawn.segments) segments.push_back(json::array({r.x0, r.y0, r.x1, r.y1}));
    json more_items = json::object();
    for (const auto& [name, r] : drawn.more_items) more_items[name] = rect(r);
    // "more" is null when nothing was folded, so a reader need not compare rectangles to know
    // whether the button was there.
    return {{"rect", rect(drawn.rect)}, {"more", drawn.in_more.empty() ? json() : rect(drawn.more)},
            {"more_items", more_items}, {"controls", controls},
            {"in_more", in_more},       {"height", drawn.height},
            {"segments", segments}};
}
