/*
 * Draws the menu chip in a panel's top row, carries out what is chosen from it, opens copies of
 * panels and keeps the enlargement of one panel in step with the current mode. RunPanelMenu
 * handles enlarge and move itself and hands only the close request back to its caller.
 * UpdatePanelEnlargement takes the enlarge command, which acts on the panel under the pointer.
 * Both ask EnlargeAllowed, so menu and command follow one rule.
 */
#include "app/panel_chrome/panel_window_frame.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "app/shared_state/window_full_screen.h"
#include "app/panel_chrome/panel_pins.h"
#include "foundation/debug_log.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/command_pressed.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/docked_headers.h"
#include "ui/layout/panel_copies.h"
#include "ui/layout/panel_menu.h"
#include "ui/layout/panel_window_rect.h"
#include "ui/shortcut_label.h"
#include "viewer/presentation_mode.h"

namespace {

constexpr int32_t kCommandEnlargePanel = 97;

bool EnlargeAllowed() { return InterfaceLevel() == 1; }

// Turns the out-parameter form into an optional, so OpenPanelCopyOf can pass on "no original on
// screen" as an empty value instead of a zero rectangle.
std::optional<PanelRect> ShownPanelRect(PanelKind kind) {
    PanelRect rect;
    if (!PanelWindowRect(kind, rect)) return std::nullopt;
    return rect;
}

// The docked panel under the pointer that can be enlarged (the viewer has
// no place of its own to give back), else empty.
std::string EnlargeablePanelUnderPointer() {
    // The hovered window may be a child region inside the panel, so the name is looked up from its
    // root window.
    const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    if (hovered == nullptr || hovered->RootWindow == nullptr) return {};
    const std::string name = PanelNameOfWindow(hovered->RootWindow);
    if (name == "Viewport" || !DockedPanelRect(name)) return {};
    return name;
}

}  // namespace

bool PanelsAutoHideActive() { return WindowFullScreen().on || PresentationModeOn() || Preferences().auto_hide_panels; }

int32_t OpenPanelCopyOf(float ui_scale, PanelKind kind) {
    if (!PanelKindInfoFor(kind).copyable) return 0;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    PanelCopyPlaceFacts facts;
    facts.original = ShownPanelRect(kind);
    facts.work = {main->WorkPos.x, main->WorkPos.y, main->WorkSize.x, main->WorkSize.y};
    facts.scale = ui_scale;
    return OpenPanelCopyWindow(kind, facts);
}

bool RunPanelMenu(float ui_scale, PanelKind kind) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr) return false;
    const PanelRect box = CurrentTitleButtonBox(kPanelMenuSlot);
    PanelMenuChipFacts facts;
    facts.window_name = PanelKindInfoFor(kind).window_name;
    facts.left = box.x;
    facts.top = box.y;
    facts.side = box.w;
    facts.enlarge_allowed = EnlargeAllowed();
    facts.move_allowed = PanelMayFloat(facts.window_name);
    facts.scale = ui_scale;
    if (EnlargeAllowed()) facts.enlarge_shortcut = ShortcutLabelForLevel(kCommandEnlargePanel);
    DrawFloatingTitleGrip(facts.window_name, box.x);
    DrawPanelMenuButton(facts);
    const PanelMenuChoice choice = DrawPanelMenu();
    if (choice.enlarge) TogglePanelEnlargement(facts.window_name, EnlargeAllowed(), false);
    if (choice.move) FloatDockedPanel(facts.window_name);
    if (!choice.close) return false;
    // An enlarged panel is given back before the caller hides it; true is passed in place of
    // EnlargeAllowed() so the level cannot stand in the way.
    if (EnlargedPanel() == facts.window_name) TogglePanelEnlargement(facts.window_name, true, false);
    WriteInfoLog(std::string("[UI] panel closed from its menu: ") + facts.window_name);
    return true;
}

void UpdatePanelEnlargement(bool full_screen) {
    const bool blocked = full_screen || Preferences().auto_hide_panels;
    const bool pressed = IsCommandPressed(kCommandEnlargePanel, false);
    if (pressed) WriteInfoLog("[UI] enlarge command over '" + EnlargeablePanelUnderPointer() + "'");
    // Called on frames without a press too, because an enlargement that has become blocked is put
    // back here.
    ApplyPanelEnlargement(EnlargeAllowed(), blocked, pressed, EnlargeablePanelUnderPointer());
}
