/*
 * Turns Dear ImGui's internal window, tab bar and popup state into JSON describing the dock, the
 * tab rows and the tabbed panels. DensitySnapshot builds its object anew on each call, while
 * DensityDockText and DensityPanelsText each keep one text and hand it out again while their
 * DrawnStateKey compares equal. The panels text comes from PanelJson, which finds a window by name
 * and takes its tabs from an ImGui tab bar or from a wrapped row's report. Because all this is
 * read after the drawing, each source is checked for how recently it was drawn before its figures
 * are used.
 */
#include "app/layout/chrome_snapshot.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "foundation/kept_json_text.h"
#include "platform/main_thread.h"
#include "settings/interface_state_level.h"
#include "app/timeline/timeline_window.h"
#include "playback/timeline/timeline_snapshot.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/docked_headers.h"
#include "ui/layout/factory_layout.h"
#include "ui/layout/panel_menu.h"
#include "ui/layout/panel_titles.h"
#include "ui/panel_tab_bar_metrics.h"
#include "ui/wrapped_tab_row.h"

namespace {

using nlohmann::json;

// `window` is the name the ImGui window is looked up by; `view` is the string whose ID, taken
// inside that window, finds its tab bar or wrapped row.
struct TabbedPanel {
    const char* view;
    const char* window;
};

constexpr TabbedPanel kTabbedPanels[] = {{"MediaTabs", "Media & Session"},
                                         {"InspectorTabs", "Inspector & Tools"},
                                         {"TimelineVersionBoardTabs", "Timeline & Version Board"}};

// ImGui hashes a name only from "###" on, so a window titled "Anything###Media & Session" has the
// ID of "###Media & Session" and is missed by the plain name. The second lookup finds it; null
// means neither form exists.
ImGuiWindow* PanelWindowNamed(const std::string& name) {
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    return window != nullptr ? window : ImGui::FindWindowByName(("###" + name).c_str());
}

// NewFrame moves Active into WasActive, so testing both gives the same answer on either side of
// that call. Null gives false, which lets a caller use the window after a true.
bool PanelDrawnLately(const ImGuiWindow* window) {
    return window != nullptr && (window->Active || window->WasActive) && !window->Hidden;
}

json TabBarCornersOf(const ImRect& r) { return {r.Min.x, r.Min.y, r.Max.x, r.Max.y}; }

// For a tab named "Clips 3###clips" the label is "Clips 3" and the id "clips", so the id holds
// while the visible text changes. A name such as "Clips##a" has no "###": its label is "Clips" and
// its id the whole name.
json TabBarJson(const ImGuiTabBar& bar, float under) {
    json tabs = json::array();
    for (const ImGuiTabItem& tab : bar.Tabs) {
        const std::string name = bar.GetTabName(&tab);
        const std::size_t ids = name.find("###");
        // Where the tab is drawn: a scrolled bar shifts its tabs.
        const float x0 = bar.BarRect.Min.x + tab.Offset - bar.ScrollingAnim;
        // With a bar starting at x 100, a tab offset of 240 and a scroll of 60, a tab 80 wide
        // spans 280 to 360. The rectangle is not clipped to the bar, so a tab scrolled out of view
        // can lie outside it.
        tabs.push_back({{"label", name.substr(0, name.find("##"))},
                        {"id", ids == std::string::npos ? name : name.substr(ids + 3)},
                        {"rect", {x0, bar.BarRect.Min.y, x0 + tab.Width, bar.BarRect.Max.y}},
                        {"selected", tab.ID == bar.SelectedTabId}});
    }
    return {{"rect", TabBarCornersOf(bar.BarRect)}, {"under", under}, {"tabs", tabs}};
}

// Gives the same shape as TabBarJson, so a reader need not know which kind of row was drawn.
// `labels` runs parallel to `tabs` and must be at least as long; the label doubles as the id. A
// `selected` that matches no index, such as -1, leaves every tab unselected.
json WrappedRowJson(const WrappedTabRowReport& row, float under) {
    json tabs = json::array();
    for (std::size_t i = 0; i < row.tabs.size(); ++i) {
        const ItemRect& r = row.tabs[i];
        tabs.push_back({{"label", row.labels[i]},
                        {"id", row.labels[i]},
                        {"rect", {r.min_x, r.min_y, r.max_x, r.max_y}},
                        {"selected", static_cast<int32_t>(i) == row.selected}});
    }
    const ItemRect& r = row.rect;
    return {{"rect", {r.min_x, r.min_y, r.max_x, r.max_y}}, {"under", under}, {"tabs", tabs}};
}

// Only view, window, title and drawn are present for each panel. An undrawn panel ends there, so a
// reader must look at "drawn" before the other keys; "tab_bar", "copy" and "pin" can be missing
// even from a drawn one.
json PanelJson(const TabbedPanel& panel, float under, float scale) {
    json out = {{"view", panel.view},
                {"window", panel.window},
                {"title", VisibleLabel(ShortPanelLabel(panel.window, true).c_str())}};
    ImGuiWindow* window = PanelWindowNamed(panel.window);
    out["drawn"] = PanelDrawnLately(window);
    if (!out["drawn"].get<bool>()) return out;
    // "Docked" is held in a leaf of the player's own dock tree.
    out["docked"] = IsInDockSpace(window);
    out["windows_in_node"] = WindowsInDockNode(window);
    out["title_row_hidden"] = HasOwnHeader(window);
    out["title_row_h"] = HasOwnHeader(window) ? 0.0f : window->TitleBarHeight();
    out["window_rect"] = {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    // Tab bars live in a context-wide pool keyed by ID. GetID hashes the view with the window's
    // own ID as seed, so the same string in another window gives another bar.
    const ImGuiTabBar* bar = ImGui::GetCurrentContext()->TabBars.GetByKey(window->GetID(panel.view));
    // A bar stays in the pool after it stops being drawn, hence the age test: at frame 100 a value
    // of 98 passes and 97 does not. PrevFrameVisible holds the draw before the latest one, so a
    // new bar appears here only once it has been drawn again.
    if (bar != nullptr && ImGui::GetFrameCount() - bar->PrevFrameVisible <= 2) out["tab_bar"] = TabBarJson(*bar, under);
    const WrappedTabRowReport* row = WrappedTabRowOf(window, panel.view);
    // Comes second on purpose: when both kinds are recent, the wrapped row replaces the ImGui bar.
    if (row != nullptr && ImGui::GetFrameCount() - row->frame <= 2) out["tab_bar"] = WrappedRowJson(*row, under);
    if (IsDockedWindowWithOwnHeader(window)) {
        const PanelRect header = DockedWindowHeaderRect(window, ImGui::GetFontSize(), scale);
        // Both buttons are squares as high as the header, set from its right edge. For a header at
        // x 0, 300 wide and 24 high at scale 1, the gap is 2, copy spans 276 to 300 and pin 250 to
        // 274.
        const float g = std::round(2.0f * scale), h = header.h, x1 = header.x + header.w;
        out["copy"] = {x1 - h, header.y, x1, header.y + h};
        out["pin"] = {x1 - h - (g + h), header.y, x1 - (g + h), header.y + h};
    }
    return out;
}

// What the dock and the panels' windows hold changes only while an interface
// frame is drawn, or through the dock's own changes between frames.
struct DrawnStateKey {
    int frame = -1;
    uint64_t dock_changes = 0;
    float scale = 0.0f;
    int32_t level = 0;
    bool operator==(const DrawnStateKey&) const = default;
};

// Without a context the frame is -1, which no real frame count equals, so a text kept then is not
// reused once ImGui runs.
DrawnStateKey DrawnStateKeyNow(float scale) {
    return {ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : -1, DockSpaceChanges(), scale,
            InterfaceLevel()};
}

// The three figures of the timeline body's last layout, null before the first.
json TimelineBodyLayoutJson(const TimelineInterfaceSnapshot& timeline) {
    if (timeline.body_frame < 0) return nullptr;
    return json::array({timeline.cursor_y_before_body, timeline.cursor_y_after_body, timeline.body_top});
}

// Matches a part of the name, since a popup window's name may carry a visible title before its
// "##" part. Window is null for a popup that was opened but not yet begun; such an entry is
// skipped.
bool PopupOpenNamed(const char* part) {
    for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
        if (popup.Window != nullptr && std::string(popup.Window->Name).find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

json DensitySnapshot(float ui_scale) {
    // The style, font and viewport reads below all need a context, so without one the answer is an
    // empty object.
    if (ImGui::GetCurrentContext() == nullptr) return json::object();
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const PanelTabBarMetrics tabs = PanelTabBarMetricsFor(ImGui::GetFontSize(), s);
    const float work_h = ImGui::GetMainViewport()->WorkSize.y - TopBarHeight(s, style.WindowBorderSize);
    json density = {
        {"skinned", true},
        {"tab_bar",
         {{"h", tabs.bar_height}, {"pad_x", tabs.side_padding}, {"gap_x", tabs.tab_gap}, {"under", tabs.menu_padding}}},
        {"section_header", {{"h", tabs.bar_height}, {"under", tabs.menu_padding}}},
        {"factory_bottom_split", TimelineFraction(work_h, ImGui::GetFrameHeight(), style.WindowPadding.y, s)},
        {"timeline_content_px", TimelineHeight(s)},
        {"timeline_body_top", TimelineBodyLayoutJson(TimelineSnapshot())},
        {"notice_open", PopupOpenNamed("##TimelineCloseNotice")}};
    AddPanelMenuSnapshot(density, ImGui::GetFrameCount());
    AddPanelTitleSnapshot(density, ImGui::GetFrameCount());
    return density;
}

// The key's scale is fixed at 0 because the dock text takes none; a change of scale alone does not
// rebuild it.
const std::string& DensityDockText() {
    static KeptJsonText<DrawnStateKey> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept.For(DrawnStateKeyNow(0.0f), [] { return JsonText(DockSpaceSnapshot()); });
}

const std::string& DensityPanelsText(float ui_scale) {
    static KeptJsonText<DrawnStateKey> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    // Settled before the key is made, so a scale of 0 and a scale of 1 share one kept text.
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    return kept.For(DrawnStateKeyNow(s), [s] {
        const float under = PanelTabBarMetricsFor(ImGui::GetFontSize(), s).menu_padding;
        json panels = json::array();
        for (const TabbedPanel& panel : kTabbedPanels) panels.push_back(PanelJson(panel, under, s));
        return JsonText(panels);
    });
}
