#include "ui/essential/essential_docked_panel.h"

#include <algorithm>
#include <utility>

#include <imgui_internal.h>

#include "settings/interface_state_level.h"
#include "ui/layout/panel_table.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr int32_t kShotsPanel = 0;
constexpr int32_t kInspectorPanel = 1;
constexpr int32_t kTransportPanel = 2;

EssentialDockedPanelHooks& Hooks() {
    static EssentialDockedPanelHooks hooks;
    return hooks;
}

const char* PanelTitle(int32_t panel) {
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
    return window->ID == ImHashStr(title.c_str()) || window->ID == ImHashStr(identity.c_str());
}

float EssentialPanelMenuRight(int32_t panel, const DockedHeaderRect& header, const ItemRect& export_rect,
                              float scale) {
    if (panel != kInspectorPanel || !export_rect.drawn) return header.max_x;
    const bool overlaps = header.max_y > export_rect.min_y && header.min_y < export_rect.max_y;
    if (!overlaps) return header.max_x;
    return std::min(header.max_x, export_rect.min_x - ScaledPixels(4.0f, ScaleOrOne(scale)));
}

bool DrawEssentialDockedPanel(int32_t panel, PlayerContext& context) {
    if (InterfaceLevel() != kInterfaceEssential) return false;
    if (panel < 0 || !IsPanelDockedWindow(panel)) return false;
    const EssentialDockedPanelHooks& hooks = Hooks();
    if (panel == kTransportPanel) {
        if (hooks.draw_transport) hooks.draw_transport(context);
        return true;
    }
    if (panel > kTransportPanel) return false;

    const std::optional<DockedHeaderRect> header = hooks.own_header ? hooks.own_header() : std::nullopt;
    if (header && hooks.draw_panel_menu_button) {
        const ItemRect export_rect = hooks.last_export_rect ? hooks.last_export_rect() : ItemRect{};
        const float scale = hooks.interface_scale ? hooks.interface_scale() : 1.0f;
        const float right = EssentialPanelMenuRight(panel, *header, export_rect, scale);
        hooks.draw_panel_menu_button(PanelTitle(panel), right, header->min_y, header->max_y - header->min_y);
    }
    DrawPanel(panel, context);
    if (header && hooks.draw_panel_menu) hooks.draw_panel_menu();
    return true;
}
