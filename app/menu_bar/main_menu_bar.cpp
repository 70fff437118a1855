#include "app/menu_bar/main_menu_bar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/menu_bar/appearance_button.h"
#include "app/menu_bar/menu_body_items.h"
#include "app/shared_state/loop_step_rules.h"
#include "platform/main_thread.h"
#include "settings/interface_state_appearance.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_names.h"
#include "ui/shortcut_label.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/brand_lockup.h"
#include "ui/toolkit/caption_text.h"

namespace {

constexpr float kWindowButtonWidth = 40.0f;
// "Toggle Essential / Complete": its keys are shown beside the level caption.
constexpr int32_t kLevelToggleCommand = 83;

void ShowEntryTooltip(const MenuEntry& entry) {
    if (!entry.tooltip.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", entry.tooltip.c_str());
}

// Where the bar's items were drawn: by label, and for the bar's own menus
// with each entry's check and whether it could be chosen.
struct DrawnPlaces {
    std::map<std::string, ItemRect>& rects;
    std::map<std::string, DrawnMenuItem>* items = nullptr;
};

void NoteDrawn(DrawnPlaces& places, const MenuEntry& entry) {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    const ItemRect rect{a.x, a.y, b.x, b.y, true};
    places.rects[entry.label] = rect;
    if (places.items != nullptr) (*places.items)[entry.label] = DrawnMenuItem{rect, entry.checked, entry.enabled};
}

// The places of the submenu whose body is being drawn; null outside a body.
DrawnPlaces*& BodyPlaces() {
    static DrawnPlaces* places = nullptr;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(places);
    return places;
}

void DrawEntries(const std::vector<MenuEntry>& entries, MenuChoice& choice, DrawnPlaces& rects) {
    for (const MenuEntry& entry : entries) {
        if (entry.separator) {
            ImGui::Separator();
            continue;
        }
        if (entry.label.empty() && !entry.children.empty()) {
            if (entry.draw_in_place) {
                BodyPlaces() = &rects;
                entry.draw_in_place();
                BodyPlaces() = nullptr;
            } else
                DrawEntries(entry.children, choice, rects);
            continue;
        }
        if (entry.draw_body || !entry.children.empty()) {
            const bool open = ImGui::BeginMenu(entry.label.c_str(), entry.enabled);
            NoteDrawn(rects, entry);  // a script hovers it to open the submenu
            // A closed submenu's own tooltip; an open one shows its entries instead.
            if (!open) ShowEntryTooltip(entry);
            if (!open) continue;
            if (entry.draw_body) {
                BodyPlaces() = &rects;
                entry.draw_body();
                BodyPlaces() = nullptr;
            } else {
                DrawEntries(entry.children, choice, rects);
            }
            ImGui::EndMenu();
            continue;
        }
        const char* shortcut = entry.shortcut.empty() ? nullptr : entry.shortcut.c_str();
        if (ImGui::MenuItem(entry.label.c_str(), shortcut, entry.checked, entry.enabled))
            choice = MenuChoice{entry.action, entry.index};
        NoteDrawn(rects, entry);
        ShowEntryTooltip(entry);
    }
}

}  // namespace

void NoteMenuBodyItem(const char* label, bool checked) {
    if (BodyPlaces() == nullptr || label == nullptr) return;
    MenuEntry entry;
    entry.label = StripImGuiId(label);
    entry.checked = checked;
    NoteDrawn(*BodyPlaces(), entry);
}

namespace {

void DrawBrand(float scale) {
    const float size = std::floor(std::min(18.0f * scale, ImGui::GetFrameHeight()));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float top = ImGui::GetWindowPos().y + std::round((ImGui::GetFrameHeight() - size) * 0.5f);
    DrawBrandMark(ImGui::GetWindowDrawList(), at.x, top, size, ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + size + 6.0f * scale);
}

AppearanceRect LastAppearanceRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y, true};
}

// The interface and theme chooser left of the window buttons; returns its
// left edge, or the window buttons' when it would reach `least_left` (the
// menus' end) and is left out: View › Interface and View › Theme choose the
// same. What it drew goes into the appearance button's record; a picked
// level or theme goes into `out`, which the bar's caller applies together
// with the level switch's pick.
float DrawViewModeControlInBar(const MainMenuBarModel& model, float width, float bar_height, float least_left,
                               MainMenuBarOutput& out) {
    AppearanceButtonState& record = AppearanceButton();
    const float gap = BarSpacing(model.scale, true);
    // The theme alone: the bar has no room for the level beside it.
    const std::string label = ChooserLabel(model.interface_level, model.chosen_theme, model.applied_theme, 1);
    const float control = std::round(std::max(bar_height - 8.0f * model.scale, ImGui::GetFontSize() + 2.0f));
    const float button = ImGui::CalcTextSize(label.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    const float left = std::round(width - kWindowButtonsReserve - gap - button);
    if (left < least_left) return width - kWindowButtonsReserve;
    ImGui::SetCursorPos(ImVec2(left, std::round((bar_height - control) * 0.5f)));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(ImGui::GetStyle().FramePadding.x, (control - ImGui::GetFontSize()) * 0.5f));
    if (ImGui::Button((label + "##ThemeModeButton").c_str(), ImVec2(button, control)))
        ImGui::OpenPopup("##ThemeModeMenu");
    ImGui::PopStyleVar();
    const std::string tooltip = ChooserTooltip(model.interface_level, model.chosen_theme, model.applied_theme,
                                               ShortcutLabelForLevel(kLevelToggleCommand));
    record.label = label;
    record.tooltip = tooltip;
    record.button = LastAppearanceRect();
    record.hovered = ImGui::IsItemHovered();
    record.interface_level = model.interface_level;
    record.chosen_theme = model.chosen_theme;
    record.frame = ImGui::GetFrameCount();
    record.bar_left = ImGui::GetWindowPos().x;
    record.bar_width = width;
    record.popover_open = false;
    if (record.hovered && !ImGui::IsPopupOpen("##ThemeModeMenu")) ImGui::SetTooltip("%s", tooltip.c_str());
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::SetNextWindowPos(ImVec2(max.x, max.y + std::round(2.0f * model.scale)), ImGuiCond_Always,
                            ImVec2(1.0f, 0.0f));
    if (ImGui::BeginPopup("##ThemeModeMenu")) {
        record.popover_open = true;
        CaptionRow("Interface", ShortcutLabelForCommand(kLevelToggleCommand).c_str(), model.scale);
        if (ImGui::MenuItem("Essential##button", nullptr, model.interface_level == 0)) out.level = 0;
        record.levels[0] = LastAppearanceRect();
        if (ImGui::MenuItem("Complete##button", nullptr, model.interface_level != 0)) out.level = 1;
        record.levels[1] = LastAppearanceRect();
        ImGui::TextDisabled("%s", model.interface_level != 0 ? "Every panel and tool."
                                                             : "The picture, the session and what a review needs.");
        ImGui::Separator();
        CaptionRow("Theme", "", model.scale);
        record.theme_ids.fill(0);
        std::size_t slot = 0;
        for (const int32_t id : OfferedThemeIds()) {
            if (ImGui::MenuItem(ThemeDisplayName(id), nullptr, id == model.chosen_theme)) out.theme = id;
            if (slot < record.themes.size()) {
                record.themes[slot] = LastAppearanceRect();
                record.theme_ids[slot++] = id;
            }
        }
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        record.popover = {at.x, at.y, at.x + size.x, at.y + size.y, true};
        ImGui::EndPopup();
    }
    return left;
}

// The level switch, its right edge 8 units left of `right`; returns its left
// edge, or `right` when it would reach `least_left` (the menus' end) and is
// left out, the first to give way on a short bar.
float DrawLevelSwitch(const MainMenuBarModel& model, float right, float bar_height, float least_left,
                      MainMenuBarOutput& out) {
    LevelSwitchInput input;
    input.scale = model.scale;
    input.height = std::round(std::max(bar_height - 6.0f * model.scale, ImGui::GetFontSize() + 4.0f));
    input.tooltip = LevelSwitchTooltip(model.level_toggle_keys);
    input.essential_width = ImGui::CalcTextSize("Essential").x;
    input.complete_width = ImGui::CalcTextSize("Complete").x;
    const float width = LevelSwitchWidth(model.scale, input.essential_width, input.complete_width);
    const float left = std::round(right - 8.0f * model.scale - width);
    if (left < least_left) return right;
    const ImVec2 origin = ImGui::GetWindowPos();
    ImGui::SetCursorScreenPos(ImVec2(origin.x + left, origin.y + std::round((bar_height - input.height) * 0.5f)));
    out.level_switch = LevelSwitchLayout(input);
    if (out.level_switch.clicked >= 0) out.level = out.level_switch.clicked;
    PaintLevelSwitch(ImGui::GetWindowDrawList(), out.level_switch, model.interface_level, model.scale, 0.0f);
    return left;
}

struct WindowButtonPress {
    bool pressed = false;
    bool hovered = false;
};

// An open modal box keeps the pointer from every window behind it, the bar
// among them; the window's own buttons answer it all the same, so that the
// window can be closed, minimised or maximised whatever box is up. A press
// counts when the button went down and came up on the button.
WindowButtonPress PointerOnButtonUnderModal(const ImRect& box) {
    if (ImGui::GetTopMostPopupModal() == nullptr || !ImGui::IsMouseHoveringRect(box.Min, box.Max, false)) return {};
    const bool pressed_here = box.Contains(ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left]);
    return {pressed_here && ImGui::IsMouseReleased(ImGuiMouseButton_Left), true};
}

// A script clicks a window button where `drawn` says it is, however wide the window.
WindowButtonPress WindowButton(const char* id, ImVec2 at, float height, ItemRect& drawn) {
    ImGui::SetCursorPos(at);
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const ImRect box(corner, ImVec2(corner.x + kWindowButtonWidth, corner.y + height));
    const WindowButtonPress under_modal = PointerOnButtonUnderModal(box);
    const ImGuiCol look = ImGui::IsMouseDown(ImGuiMouseButton_Left) ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered;
    if (under_modal.hovered) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(look));
    WindowButtonPress press;
    press.pressed = ImGui::Button(id, box.GetSize()) || under_modal.pressed;
    press.hovered = ImGui::IsItemHovered() || under_modal.hovered;
    if (under_modal.hovered) ImGui::PopStyleColor();
    drawn = {box.Min.x, box.Min.y, box.Max.x, box.Max.y, true};
    return press;
}

ImVec2 CentreOfLastItem() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ImVec2(std::trunc(min.x + (max.x - min.x) * 0.5f), std::trunc(min.y + (max.y - min.y) * 0.5f));
}

void DrawWindowButtons(const MainMenuBarModel& model, float width, float height, MainMenuBarOutput& out) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t text = ImGui::GetColorU32(ImGuiCol_Text);
    const uint32_t hover_icon = ThemeColorU32(kThemeTextOnAccent);
    float x = width - kWindowButtonWidth * 3.0f - 10.0f;

    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, ThemeColorU32(kThemeTransparent));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ThemeColorU32(kThemeHoveredBackground));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ThemeColorU32(kThemeRaisedSurface));
    out.minimise = WindowButton("##MinimizeBtn", ImVec2(x, 0.0f), height, out.window_buttons["minimise"]).pressed;
    ImVec2 c = CentreOfLastItem();
    draw->AddLine(ImVec2(c.x - 6, c.y), ImVec2(c.x + 6, c.y), text, 1.0f);
    x += kWindowButtonWidth;

    const WindowButtonPress maximise =
        WindowButton("##MaxRestoreBtn", ImVec2(x, 0.0f), height, out.window_buttons["maximise"]);
    out.maximise_or_restore = maximise.pressed;
    c = CentreOfLastItem();
    const uint32_t max_colour = maximise.hovered ? hover_icon : text;
    if (model.maximised) {
        draw->AddRect(ImVec2(c.x - 3, c.y - 5), ImVec2(c.x + 5, c.y + 3), max_colour, 0.0f, 0, 1.0f);
        draw->AddRect(ImVec2(c.x - 5, c.y - 3), ImVec2(c.x + 3, c.y + 5), max_colour, 0.0f, 0, 1.0f);
    } else {
        draw->AddRect(ImVec2(c.x - 4.5f, c.y - 4.5f), ImVec2(c.x + 4.5f, c.y + 4.5f), max_colour, 0.0f, 0, 1.0f);
    }
    x += kWindowButtonWidth;
    ImGui::PopStyleColor(2);

    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ThemeColorU32(kThemeRed));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ThemeColorU32(kThemeNegative));
    const WindowButtonPress close = WindowButton("##CloseBtn", ImVec2(x, 0.0f), height, out.window_buttons["close"]);
    out.close = close.pressed;
    c = CentreOfLastItem();
    const uint32_t close_colour = close.hovered ? hover_icon : text;
    draw->AddLine(ImVec2(c.x - 5, c.y - 5), ImVec2(c.x + 5, c.y + 5), close_colour, 1.0f);
    draw->AddLine(ImVec2(c.x - 5, c.y + 5), ImVec2(c.x + 5, c.y - 5), close_colour, 1.0f);
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
}

}  // namespace

MenuChoice DrawMenuEntries(const std::vector<MenuEntry>& entries, std::map<std::string, ItemRect>* drawn) {
    MenuChoice choice;
    std::map<std::string, ItemRect> rects;
    DrawnPlaces places{drawn ? *drawn : rects};
    DrawEntries(entries, choice, places);
    return choice;
}

MainMenuBarOutput DrawMainMenuBar(const MainMenuBarModel& model) {
    MainMenuBarOutput out;
    if (!ImGui::BeginMainMenuBar()) return out;
    const float height = ImGui::GetFrameHeight();
    out.height = ImGui::GetWindowSize().y;
    DrawBrand(model.scale);
    DrawnPlaces places{out.drawn_rects, &out.drawn_items};
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float width = viewport->Size.x;
    // Every menu keeps its place left of the window buttons: on a short bar
    // their titles close up.
    float titles = 0.0f;
    for (const MenuColumn& menu : model.menus) titles += ImGui::CalcTextSize(menu.title.c_str(), nullptr, true).x;
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    const float gap = BarSpacing(model.scale, true);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(MenuTitleSpacing(width - kWindowButtonsReserve - gap - ImGui::GetCursorPosX(), titles,
                                                static_cast<int>(model.menus.size()), spacing.x),
                               spacing.y));
    for (const MenuColumn& menu : model.menus) {
        // An open menu's own window takes the last item's place, so the
        // title's place is where the bar's cursor was before and after it.
        const ImVec2 before = ImGui::GetCursorScreenPos();
        const bool open = ImGui::BeginMenu(menu.title.c_str());
        if (open) {
            // The open menu's own items keep the style's spacing.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, spacing);
            DrawEntries(menu.open_entries ? menu.open_entries() : menu.entries, out.choice, places);
            ImGui::PopStyleVar();
            ImGui::EndMenu();
        }
        const float top = ImGui::GetWindowPos().y;
        const ItemRect title{before.x, top, ImGui::GetCursorScreenPos().x, top + height, true};
        out.drawn_rects[menu.title] = title;
        out.drawn_items[menu.title] = DrawnMenuItem{title, false, true};
    }
    ImGui::PopStyleVar();
    const float menus_end = ImGui::GetCursorPosX();
    const int64_t frame = ImGui::GetFrameCount();
    TitleBarLayout() = {frame, menus_end};
    ImGui::PushClipRect(viewport->Pos, ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
                        false);
    const float theme_left = DrawViewModeControlInBar(model, width, height, menus_end + gap, out);
    const float level_left = DrawLevelSwitch(model, theme_left, height, menus_end + gap, out);
    const float title_width = ImGui::CalcTextSize(model.title.c_str()).x;
    const float left_limit = TitleLeftLimit(menus_end, width, TitleBarLayout(), frame, model.scale);
    const float title_x =
        CentredTitleX(width, title_width, left_limit, width - level_left + std::round(8.0f * model.scale));
    if (title_x >= 0.0f) {
        const ImVec2 at(viewport->Pos.x + title_x,
                        viewport->Pos.y + std::round((height - ImGui::GetFontSize()) * 0.5f));
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), model.title.c_str());
        out.title_shown = model.title;
    }
    DrawWindowButtons(model, width, height, out);
    ImGui::PopClipRect();
    ImGui::EndMainMenuBar();
    return out;
}
