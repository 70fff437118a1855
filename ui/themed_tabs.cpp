/*
 * Wraps ImGui's tab bar, tab item and collapsing header in pushed style values, then paints an
 * underline, rule, arrow or label over the item just submitted. Tab items belong between a bar
 * begin that returned true and its end, and take their padding from that bar. Separately,
 * PanelTabBarHeader stores focus and hover in one shared state, PanelTabHost hands it out and
 * ClosePanelTabBody resets it, so panel bodies must follow one another and not nest.
 */
#include "ui/themed_tabs.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "ui/layout/panel_titles.h"
#include "ui/panel_tab_bar_metrics.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"

namespace {

PanelTabHostState& Host() {
    static PanelTabHostState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

ImVec4 SlotColour(int slot) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImVec4(colour.r, colour.g, colour.b, colour.a);
}

// Whether the current bar was opened by BeginThemedTabBar with today's metrics.
bool BarUsesMetrics(const ImGuiTabBar& bar, const PanelTabBarMetrics& metrics) {
    // A bar that fails either test keeps the caller's current padding and spacing for its tabs.
    return bar.FramePadding.y == metrics.vertical_padding && bar.BarRect.GetHeight() == metrics.bar_height;
}

}  // namespace

bool BeginThemedTabBar(const char* id, int flags, float right_room) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Leaves before the two pushes, so a false return here owes no pop.
    if (window->SkipItems) return false;
    const PanelTabBarMetrics metrics = CurrentPanelTabBarMetrics();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, metrics.menu_padding));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(metrics.side_padding, metrics.vertical_padding));
    bool open = false;
    if (right_room <= 0.0f) {
        open = ImGui::BeginTabBar(id, flags);
    } else {
        // The library's bar runs to the work area's right edge: this one stops short of it.
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        const ImVec2 at = window->DC.CursorPos;
        // At least 1 pixel of width remains: with a work edge of 500 and right_room 60 the bar
        // ends at 440, but from a cursor at 470 it ends at 471.
        const float right = std::max(at.x + 1.0f, window->WorkRect.Max.x - right_room);
        ImGuiTabBar* bar = ImGui::GetCurrentContext()->TabBars.GetOrAddByKey(window->GetID(id));
        bar->ID = window->GetID(id);
        open = ImGui::BeginTabBarEx(bar, ImRect(at.x, at.y, right, at.y + g.FontSize + g.Style.FramePadding.y * 2.0f),
                                    flags | ImGuiTabBarFlags_IsFocused);
    }
    // ImGui copies the frame padding into the bar as it begins, so both pushes can be undone
    // before the tabs are submitted.
    ImGui::PopStyleVar(2);
    return open;
}

bool BeginThemedTabItem(const char* label, bool* open, int flags) {
    ImGuiTabBar* bar = ImGui::GetCurrentContext()->CurrentTabBar;
    const std::string shown = ShortPanelLabel(label, true);
    // The ID is hashed from the shortened label, the same string BeginTabItem gets below, so
    // labels in one bar must still differ after shortening.
    const bool selected = bar != nullptr && bar->SelectedTabId == ImGui::GetID(shown.c_str());
    const PanelTabBarMetrics metrics = CurrentPanelTabBarMetrics();
    const bool themed_bar = bar != nullptr && BarUsesMetrics(*bar, metrics);

    ImGui::PushStyleColor(ImGuiCol_Text, SlotColour(selected ? kTabSelectedTextSlot : kTabOtherTextSlot));
    // The bar's padding was popped once the bar was open, so each tab pushes it again. The test is
    // made once, which keeps push and pop in step.
    if (themed_bar) {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, bar->FramePadding);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing,
                            ImVec2(metrics.tab_gap, ImGui::GetStyle().ItemInnerSpacing.y));
    }
    const bool visible = ImGui::BeginTabItem(shown.c_str(), open, flags);
    if (themed_bar) ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    if (visible) {
        // BeginTabItem leaves the tab as the last item, so its rectangle is read before anything
        // else is submitted.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x, max.y - SelectedTabUnderline(UiScale())), max,
                                                  ImGui::GetColorU32(SlotColour(kTabUnderlineSlot)));
    }
    return visible;
}

void EndThemedTabItem() { ImGui::EndTabItem(); }

bool EndThemedTabBar() {
    ImGui::EndTabBar();
    return false;
}

bool ThemedCollapsingHeader(const char* label, int flags) {
    const float font = ImGui::GetFontSize();
    const float scale = UiScale() > 0.0f ? UiScale() : 1.0f;
    const PanelTabBarMetrics metrics = PanelTabBarMetricsFor(font, scale);
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, metrics.vertical_padding));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, metrics.menu_padding));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float padding_x = ImGui::GetStyle().FramePadding.x;
    const float text_y =
        start.y + std::max(ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset, ImGui::GetStyle().FramePadding.y);

    // The library still sizes the header, takes the clicks and keeps the open state. Its text and
    // resting background use the transparent slot, and the visible parts are painted afterwards.
    ImGui::PushStyleColor(ImGuiCol_Text, SlotColour(kHeaderHiddenSlot));
    ImGui::PushStyleColor(ImGuiCol_Header, SlotColour(kHeaderHiddenSlot));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, SlotColour(kHeaderHoveredSlot));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, SlotColour(kHeaderHoveredSlot));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    const bool open = ImGui::CollapsingHeader(label, flags);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // At least one pixel thick: scale 1.5 gives 2, while 0.4 rounds to 0 and is raised to 1.
    const float rule = std::max(1.0f, std::round(scale));
    draw->AddRectFilled(ImVec2(min.x, max.y - rule), max, ImGui::GetColorU32(SlotColour(kHeaderRuleSlot)));
    // The arrow is 0.7 of the font size, so starting 0.15 of it lower centres the arrow on the
    // text line: 3 pixels for a 20-pixel font.
    ImGui::RenderArrow(draw, ImVec2(start.x + padding_x, text_y + 0.15f * font),
                       ImGui::GetColorU32(SlotColour(kTabOtherTextSlot)), open ? ImGuiDir_Down : ImGuiDir_Right, 0.7f);
    // Stops at "##", so an ID suffix is not painted: "Audio##b" shows as "Audio".
    const char* label_end = ImGui::FindRenderedTextEnd(label);
    draw->AddText(ImVec2(start.x + font + 3.0f * padding_x, text_y),
                  ImGui::GetColorU32(SlotColour(kTabSelectedTextSlot)), label, label_end);
    ImGui::PopStyleVar(2);
    return open;
}

void SetTooltipInMainViewport(const char* format, ...) {
    // Without platform windows every tooltip is drawn inside the main window.
    va_list args;
    va_start(args, format);
    ImGui::SetTooltipV(format, args);
    va_end(args);
}

const PanelTabHostState& PanelTabHost() { return Host(); }

bool PanelTabBarHeader(const char* child_id) {
    // Both questions come before BeginChild, because from then on the current window is the child.
    Host().focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    Host().hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    const ImVec2 window_pos = ImGui::GetWindowPos();
    const ImVec2 window_size = ImGui::GetWindowSize();
    ImGui::PushClipRect(window_pos, ImVec2(window_pos.x + window_size.x, window_pos.y + window_size.y), true);
    // ImGui takes a child height of 0 as "fill the rest" and a negative one as a distance from the
    // far edge, so a full panel asks for 1 pixel instead.
    const float height = std::max(ImGui::GetContentRegionAvail().y, 1.0f);
    const bool visible = ImGui::BeginChild(child_id, ImVec2(ImGui::GetContentRegionAvail().x, height), false);
    const ImVec2 body_pos = ImGui::GetWindowPos();
    const ImVec2 body_size = ImGui::GetWindowSize();
    ImGui::PushClipRect(body_pos, ImVec2(body_pos.x + body_size.x, body_pos.y + body_size.y), true);
    return visible;
}

void ClosePanelTabBody() {
    // Undone in reverse: the body's clip goes while the child is still current and the host's
    // after EndChild, since each was pushed on its own window's draw list.
    ImGui::PopClipRect();
    ImGui::EndChild();
    ImGui::PopClipRect();
    Host() = PanelTabHostState{};
}
