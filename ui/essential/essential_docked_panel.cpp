/*
 * Decides, from inside a docked window's own drawing, whether the reduced panel takes its place.
 * DrawEssentialDockedPanel checks the interface level, then that the current window really is the
 * panel's, and only then calls the hook stored by SetEssentialDockedPanelHooks. The hooks live in
 * one static on the main thread, and an unset hook draws nothing.
 */
#include "ui/essential/essential_docked_panel.h"

#include <utility>

#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "settings/interface_state_level.h"
#include "ui/layout/panel_table.h"

namespace {

constexpr int32_t kShotsPanel = 0;
constexpr int32_t kTransportPanel = 2;

EssentialDockedPanelHooks& Hooks() {
    static EssentialDockedPanelHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

const char* PanelTitle(int32_t panel) {
    // An index outside the table falls back to panel 0, so the lookup stays in range.
    const int32_t kind = panel >= 0 && panel < kPanelKindCount ? panel : 0;
    return PanelKindInfoFor(static_cast<PanelKind>(kind)).window_name;
}

void DrawPanel(int32_t panel, PlayerContext& context) {
    const EssentialDockedPanelHooks& hooks = Hooks();
    const auto& draw = panel == kShotsPanel ? hooks.draw_shots : hooks.draw_inspector;
    if (draw) draw(context);
}

}  // namespace

void SetEssentialDockedPanelHooks(EssentialDockedPanelHooks hooks) { Hooks() = std::move(hooks); }

bool IsPanelDockedWindow(int32_t panel) {
    const ImGuiWindow* window = ImGui::GetCurrentContext() ? GImGui->CurrentWindow : nullptr;
    if (window == nullptr) return false;
    const std::string title = PanelTitle(panel);
    if (title == window->Name) return true;
    // A window shown under a short label keeps the title as its "###" identity.
    const std::string identity = "###" + title;
    // The toolkit restarts its hash at "###", so a window named "Short###Title" has the id of
    // "###Title" alone.
    return window->ID == ImHashStr(title.c_str()) || window->ID == ImHashStr(identity.c_str());
}

bool DrawEssentialDockedPanel(int32_t panel, PlayerContext& context) {
    if (InterfaceLevel() != kInterfaceEssential) return false;
    if (panel < 0 || !IsPanelDockedWindow(panel)) return false;
    const EssentialDockedPanelHooks& hooks = Hooks();
    if (panel == kTransportPanel) {
        if (hooks.draw_transport) hooks.draw_transport(context);
        return true;
    }
    // Past this line panel is 0 or 1, which is all DrawPanel tells apart.
    if (panel > kTransportPanel) return false;
    DrawPanel(panel, context);
    return true;
}
