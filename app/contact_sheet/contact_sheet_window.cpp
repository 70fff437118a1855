/*
 * Holds one window record that the show, size and layout calls only write to;
 * DrawContactSheetWindow acts on it at the next interface frame. There a pending float is carried
 * out first, then the dock tree is asked whether the panel is drawn, then place and scripted size
 * are set ahead of Begin. The rectangle and frame number of each drawing stay in the record for
 * ContactSheetWindowJson. The window's own close button ends in ShowContactSheetWindow, as the
 * menu and scripts do.
 */
#include "app/contact_sheet/contact_sheet_window.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "foundation/level_windows.h"
#include "platform/main_thread.h"
#include "settings/interface_state_level.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/panel_table.h"
#include "ui/layout/window_order.h"
#include "ui/shell/snapshot_records.h"

namespace {

// Names the panel to the dock tree and the window to ImGui alike, so both must use this one
// string.
constexpr char kWindowName[] = "Contact Sheet 2D";

struct ContactSheetWindow {
    bool shown = false;
    bool float_next = false;  // shown from the menu: floats where it is seen
    RememberedRect rect;
    // ImGui's frame number at the last drawing, -1 before the first; it tells whether `rect` is
    // still recent.
    int32_t frame = -1;
    ImVec2 sized;             // a script's size in pixels
    int32_t size_frames = 0;  // frames it is still held over
};

// The dock tree keeps the floated place; setting the window itself over a
// few frames sizes it before the tree lays the float out.
void ApplyScriptedSize(ContactSheetWindow& window, float scale) {
    if (window.size_frames <= 0) return;
    // A scale of zero or less counts as 1, which keeps the divisions below defined.
    const float s = scale > 0.0f ? scale : 1.0f;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const ImVec2 at(main->WorkPos.x + 20.0f, main->WorkPos.y + 20.0f);
    // Only the first of the three frames hands the place to the dock tree. The float takes sizes
    // without the interface scale, so 800 pixels at scale 2 go in as 400, while the floating rect
    // takes pixels as they are.
    if (window.size_frames == 3) {
        FloatDockedPanelAt(kWindowName, 20.0f / s, window.sized.x / s, window.sized.y / s);
        SetFloatingPanelRect(kWindowName, at.x, at.y, window.sized.x, window.sized.y);
    }
    // Counts drawn frames only: while the window is hidden this function is not reached, and the
    // size waits.
    --window.size_frames;
    // These act on the next Begin, so no other window may begin between here and the panel's own.
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(window.sized);
}

ContactSheetWindow& Window() {
    static ContactSheetWindow window;
    DOVRANE_MAIN_THREAD_STATIC(window);
    return window;
}

}  // namespace

bool ContactSheetWindowShown() {
    return PanelShownAtLevel(TheInterfaceLevelRecord(), kLevelWindowContactSheet, Window().shown);
}

bool ContactSheetWindowFlag() { return Window().shown; }

void ToggleContactSheetWindow() {
    // Toggled on a copy: were the record's flag changed directly, ShowContactSheetWindow would see
    // no difference and return before setting the float and writing the log.
    bool shown = Window().shown;
    TogglePanelAtLevel(TheInterfaceLevelRecord(), kLevelWindowContactSheet, shown);
    ShowContactSheetWindow(shown);
}

void ShowContactSheetWindow(bool shown) {
    ContactSheetWindow& window = Window();
    // Showing a window that is already open changes nothing, so it is not floated away from where
    // the user docked it.
    if (window.shown == shown) return;
    window.shown = shown;
    window.float_next = shown;
    WriteInfoLog(shown ? "[UI] Contact Sheet 2D shown" : "[UI] Contact Sheet 2D hidden");
}

void OpenContactSheetWindow(bool shown) {
    InterfaceLevelRecord& record = TheInterfaceLevelRecord();
    // Hiding leaves the allowance as it is; only showing at level 0 grants it.
    if (shown && record.level == 0) record.allowed[kLevelWindowContactSheet] = true;
    ShowContactSheetWindow(shown);
}

void SizeContactSheetWindow(float width, float height) {
    Window().sized = ImVec2(width, height);
    Window().size_frames = 3;
}

// Has to follow the ShowContactSheetWindow call that set the flag and come before the next
// drawing, which uses it up.
void KeepContactSheetWindowPlace() { Window().float_next = false; }

bool ContactSheetWindowWanted(bool full_screen) { return ContactSheetWindowShown() && !full_screen; }

void DrawContactSheetWindow(const ContactSheetPlayer& player, bool full_screen,
                            const std::function<void()>& panel_menu) {
    ContactSheetWindow& window = Window();
    if (!ContactSheetWindowWanted(full_screen)) return;
    // Floated before asking whether it is drawn: as a hidden tab it would wait behind the timeline.
    if (window.float_next) {
        window.float_next = false;
        const PanelKindInfo& info = PanelKindInfoFor(PanelKind::ContactSheet);
        FloatDockedPanelAt(kWindowName, 20.0f, info.default_width, info.default_height);
    }
    // Nothing has begun yet, so no End is owed. The frame number is left behind, and the reported
    // rect turns null after a few such frames.
    if (!DockPanelDrawnNow(kWindowName)) return;
    // Read before ApplyScriptedSize, which takes size_frames from 3 to 2; asked later, the first
    // scripted frame would not bring the window up.
    const bool bring_up = PlaceDockedPanel(kWindowName) || window.size_frames == 3;
    ApplyScriptedSize(window, player.state.ui_scale);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    bool open = true;
    // False when the window's contents need no drawing; the panel menu and End still run, since
    // End must match every Begin.
    const bool drawn = ImGui::Begin(kWindowName, &open, kFlags);
    if (bring_up) BringPanelOverViewer(ImGui::GetCurrentWindow());
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    window.rect = RememberedRect{{pos.x, pos.y, pos.x + size.x, pos.y + size.y}, true};
    window.frame = ImGui::GetFrameCount();
    if (drawn) ContactSheetTabDrawer(player)();
    panel_menu();
    ImGui::End();
    if (!open) ShowContactSheetWindow(false);
}

nlohmann::json ContactSheetWindowJson() {
    const ContactSheetWindow& window = Window();
    // ImGui's frame count cannot be read without a context, so a report asked for before one
    // exists uses 0.
    const int32_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    // The open flag itself, which can be true while the interface level keeps the window hidden.
    return {{"shown", window.shown},
            {"rect", DrawnWithinThreeFrames(window.frame, now) ? OptionalRectJsonArray(window.rect) : nullptr}};
}
