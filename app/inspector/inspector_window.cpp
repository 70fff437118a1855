#include "app/inspector/inspector_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/layout/window_order.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/inspector/cache_inspector_tab.h"
#include "app/inspector/metadata_panel.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "app/inspector/inspector_player.h"
#include "app/shared_state/main_loop_state.h"
#include "playback/panels/panel_flags.h"
#include "settings/interface_state_level.h"
#include "ui/essential/essential_docked_panel.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/factory_layout.h"
#include "ui/theme.h"
#include "ui/themed_tabs.h"
#include "ui/wrapped_tab_row.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

constexpr int32_t kClassicThemeId = 0;

// The Essential inspector's body scrolls in a window of its own, drawn over
// the panel's: starting in the top row it would cover the pin and copy
// squares that end that row, so it starts below them.
void StartBelowTitleButtons() {
    const PanelRect pin = CurrentTitleButtonBox(2);
    if (pin.h <= 0.0f) return;
    const float below = pin.y + pin.h + ImGui::GetStyle().ItemSpacing.y;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (at.y < below) ImGui::SetCursorScreenPos(ImVec2(at.x, below));
}

}  // namespace

float InspectorColumnWidth(float full_width, float scale, bool full_screen) {
    if (full_screen || !ColourPanel().inspector_shown) return 0.0f;
    // The panel's own least width, and never more than a third of the window.
    const float least = 320.0f * (scale > 0.0f ? scale : 1.0f);
    return std::round(std::min(std::max(SidePanelWidth(full_width, scale), least), full_width / 3.0f));
}

void DrawInspectorContent(const InspectorPlayer& player, bool original) {
    // The column is too narrow for the three labels on one line: the row of
    // tabs goes on over a second line rather than scroll its last tab out of
    // sight or cut the labels short ("Cache & Per..."). Metadata comes before
    // the long cache label so that the first line holds two tabs. The panel
    // menu, pin and copy end the first line.
    constexpr int32_t kHeaderButtons = 3;
    constexpr const char* kTabs[] = {"Color & Image", "Metadata", "Cache & Performance"};
    const int32_t tab = DrawWrappedTabRow("InspectorTabs", kTabs, TitleButtonsRoom(kHeaderButtons));
    if (const WrappedTabRowReport* row = WrappedTabRowOf(ImGui::GetCurrentWindow(), "InspectorTabs");
        original && row != nullptr && row->tabs.size() == std::size(kTabs)) {
        NoteMetadataTabRect(row->tabs[1]);
        NoteCacheInspectorTab(row->tabs[2]);
    }
    if (tab == 0) {
        // The panel scrolls inside the tab when the window is short.
        if (ImGui::BeginChild("##color_panel_body", ImVec2(0.0f, 0.0f), false) &&
            !DrawColorPanelTab({player.state, player.session, player.shown}))
            ImGui::TextDisabled("The colour panel is not drawn in the classic theme.");
        ImGui::EndChild();
    } else if (tab == 1) {
        if (ActiveThemeId() == kClassicThemeId) DrawClassicMetadataTab(player.state, player.facts);
        else
            DrawMetadataPanel(player.state, player.facts);
    } else {
        if (ImGui::BeginChild("##cache_inspector_body", ImVec2(0.0f, 0.0f), false)) {
            if (ActiveThemeId() == kClassicThemeId) DrawClassicCacheInspectorTab(player);
            else
                DrawCacheInspectorTab(player);
        }
        ImGui::EndChild();
    }
}

void DrawInspectorWindow(const InspectorPlayer& player, float width, float top, float bottom, float slide) {
    if (width <= 0.0f || slide <= 0.0f) return;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(main->WorkPos.x + main->WorkSize.x - std::round(width * slide), main->WorkPos.y + top));
    ImGui::SetNextWindowSize(ImVec2(width, std::max(main->WorkSize.y - top - bottom, 1.0f)));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoTitleBar;
    const bool bring_up = PreparePanelWindow(PanelKind::Inspector);
    const bool shown = ImGui::Begin("Inspector & Tools", nullptr, kFlags);
    // Sliding over the viewer, the panel goes above it.
    if (bring_up || slide < 1.0f || PanelsAutoHideActive()) BringPanelOverViewer(ImGui::GetCurrentWindow());
    if (shown && DrawPanelPinButton(kPanelInspector, player.state.current_frame))
        OpenPanelCopyOf(player.state.ui_scale, PanelKind::Inspector);
    PlayerContext context;
    if (shown && InterfaceLevel() == kInterfaceEssential) StartBelowTitleButtons();
    if (shown && DrawEssentialDockedPanel(1, context)) {
        ImGui::End();
        return;
    }
    if (shown) DrawInspectorContent(player, true);
    if (shown && RunPanelMenu(player.state.ui_scale, PanelKind::Inspector)) ColourPanel().inspector_shown = false;
    ImGui::End();
}
