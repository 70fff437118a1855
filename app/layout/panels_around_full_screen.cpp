#include "app/layout/panels_around_full_screen.h"
#include "app/shared_state/window_full_screen.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/input/reading/keyboard_reading.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/shared_state/main_loop_state.h"
#include "app/layout/presentation_step.h"
#include "viewer/presentation_mode.h"
#include "app/timeline/timeline_window.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "review/annotations/paint_settings.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/layout/factory_layout.h"
#include "ui/layout/full_screen.h"

namespace {

constexpr int32_t kCommandToggleTimeline = 6;
constexpr int32_t kCommandToggleMediaPanel = 7;
constexpr int32_t kCommandToggleInspector = 8;
constexpr int32_t kCommandToggleInterfaceLevel = 83;
constexpr float kBarShownAbove = 0.1f;  // a bar this far out counts as shown

// A panel is in use while one of its widgets is held.
bool PanelWindowActive(const char* title) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.ActiveId == 0 || g.ActiveIdWindow == nullptr) return false;
    const ImGuiWindow* root = g.ActiveIdWindow->RootWindow;
    return root != nullptr && std::string(root->Name).rfind(title, 0) == 0;
}

// The side panels' record in screen pixels. There is no top bar over the
// full-screen picture in this build, so it stays hidden.
AutoHidePanelsInput EdgeInputOf(const FullScreenPanels& panels, const AutoHideInput& in) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImGuiViewport* main = ImGui::GetMainViewport();
    AutoHidePanelsInput edges;
    if (ImGui::IsMousePosValid()) {
        edges.pointer_x = io.MousePos.x;
        edges.pointer_y = io.MousePos.y;
    }
    edges.work_x = main->WorkPos.x;
    edges.work_y = main->WorkPos.y;
    edges.work_w = main->WorkSize.x;
    edges.work_h = main->WorkSize.y;
    edges.view_x = main->Pos.x;
    edges.view_y = main->Pos.y;
    edges.view_w = main->Size.x;
    edges.scale = in.scale;
    edges.now = in.now;
    edges.button_down = in.button_down;
    edges.button_clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    edges.tool_free = in.pointer_tool_free;
    edges.bottom_bar_shown = panels.slides.amount[kPanelTimeline] > kBarShownAbove;
    edges.modal_open = ImGui::GetTopMostPopupModal() != nullptr;
    edges.just_entered_full_screen = in.just_entered;
    edges.in_use = {PanelWindowActive("Media & Session"), PanelWindowActive("Inspector & Tools"), false};
    edges.top_forced_hidden = true;
    return edges;
}

AutoHideInput AutoHideInputOf(const MainLoopState& state, const WindowChromeState& chrome, double now) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const FullScreenPanels& panels = chrome.panels;
    AutoHideInput in;
    if (ImGui::IsMousePosValid()) {
        in.pointer_x = io.MousePos.x - main->WorkPos.x;
        in.pointer_y = io.MousePos.y - main->WorkPos.y;
    }
    in.width = main->WorkSize.x;
    in.height = main->WorkSize.y;
    in.scale = state.ui_scale;
    in.extent = {TimelineHeight(in.scale), SidePanelWidth(in.width, in.scale), 0.0f};
    // Over the full-screen picture every panel hides and answers its edge; the
    // Window menu's choices keep a closed side panel away, and presentation
    // mode keeps both away: the picture is the point.
    const bool sides = !PresentationModeOn();
    in.edge_reveal = {true, sides && !panels.choices.media_closed,
                      sides && ColourPanel().inspector_shown && !panels.choices.inspector_closed};
    in.step = std::min(io.DeltaTime, kLongestSlideStep);
    in.button_down = io.MouseDown[ImGuiMouseButton_Left];
    in.pointer_tool_free = !IsPaintTool(state.paint_tool);
    in.just_entered = now - panels.entered_at < kQuietAfterFullScreenEntry;
    in.now = now;
    in.edges = EdgeInputOf(panels, in);
    return in;
}

// A panel out for a peek goes when the peek ends: a frame is due then. A
// panel held in (pinned, the strip held, presentation's controls, which ask
// for their own end) changes nothing until an input does, so it asks for no
// frames of its own while it stands.
void RequestRedrawAtPeekEnds(const FullScreenPanels& panels) {
    for (const double since : panels.peek_since)
        if (since > 0.0) RequestRedrawAt(since + kPeekSeconds);
}

}  // namespace

// After the keyboard commands: the panels saved and given back around full
// screen, the three panel commands, the level's toggle, and the slides while
// auto-hide runs.
void RunPanelsAroundFullScreen(MainLoopState& state, WindowChromeState& chrome, const KeyboardReading& keys) {
    FullScreenPanels& panels = chrome.panels;
    const double now = glfwGetTime();
    const bool auto_hide =
        FollowFullScreen(panels, WindowFullScreen().on, PresentationModeOn(), Preferences().auto_hide_panels, now);
    const int32_t playhead = state.current_frame;
    if (keys.command && keys.command(kCommandToggleTimeline, false))
        RunPanelCommand(panels, kPanelTimeline, auto_hide, now, playhead);
    if (keys.command && keys.command(kCommandToggleMediaPanel, false))
        RunPanelCommand(panels, kPanelMedia, auto_hide, now, playhead);
    // The key and Window › Inspector & Tools flip one flag, so the menu's tick follows the key.
    if (keys.command && keys.command(kCommandToggleInspector, false))
        ColourPanel().inspector_shown = !ColourPanel().inspector_shown;
    // The key is shown beside Window › Essential and in the level button's tooltip: it swaps the level.
    if (keys.command && keys.command(kCommandToggleInterfaceLevel, false))
        SetInterfaceLevel(InterfaceLevel() == kInterfaceEssential ? kInterfaceComplete : kInterfaceEssential, playhead);
    const bool comparing = panels.wipe.Follow(state.ab_compare_on, state.wipe_position, state.wipe_angle, now);
    if (!auto_hide) return;
    AutoHideInput in = AutoHideInputOf(state, chrome, now);
    in.comparing = comparing;
    in.peeking = PeekingPanels(panels, now);
    in.peeking[kPanelTimeline] =
        RevealPresentationPanels(state.paint_tool, in) || in.peeking[kPanelTimeline] || TimelineStripHeld();
    // A pinned panel stays in; presentation mode keeps to the picture alone.
    if (!PresentationModeOn()) {
        const std::array<bool, 3> pins = PinsHoldingPanels(panels);
        for (size_t slot = 0; slot < pins.size(); ++slot) in.peeking[slot] = in.peeking[slot] || pins[slot];
    }
    const bool timeline_was_wanted = panels.timeline_wanted;
    const AutoHideResult result = AnimateAutoHidePanels(panels.slides, in);
    PublishAutoHideResult(panels, result);
    panels.timeline_wanted = result.wanted[kPanelTimeline];
    if (panels.timeline_wanted != timeline_was_wanted)
        WriteInfoLog(std::string("[AutoHide] timeline ") + (panels.timeline_wanted ? "shown" : "hidden") +
                     (in.peeking[kPanelTimeline] ? " (pinned, peek or shortcut)" : "") + ", mouse y " +
                     std::to_string(static_cast<int32_t>(in.pointer_y)) + (in.comparing ? ", comparing" : ""));
    if (result.moving) RequestAnimation("panel");
    RequestRedrawAtPeekEnds(panels);
}
