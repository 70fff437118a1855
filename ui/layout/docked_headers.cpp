/*
 * Works out a window's panel name, asks the dock space how many panels share its leaf, and builds
 * the docked and own-header tests on that count.
 */
#include "ui/layout/docked_headers.h"

#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/layout/dock_space.h"
#include "ui/panel_tab_bar_metrics.h"

std::string PanelNameOfWindow(const ImGuiWindow* window) {
    if (window == nullptr) return {};
    std::string name = window->Name;
    if (const std::size_t mark = name.find("###"); mark != std::string::npos) name.erase(0, mark + 3);
    return name;
}

int32_t WindowsInDockNode(const ImGuiWindow* window) {
    return window == nullptr ? 0 : PanelsDockedBeside(PanelNameOfWindow(window));
}

bool IsInDockSpace(const ImGuiWindow* window) { return WindowsInDockNode(window) > 0; }

bool HasOwnHeader(const ImGuiWindow* window) {
    // A null window counts as 0 panels, so the first test fails before the flags are read.
    return IsInDockSpace(window) && (window->Flags & ImGuiWindowFlags_NoTitleBar) != 0;
}

bool IsDockedWindowWithOwnHeader(const ImGuiWindow* window) { return HasOwnHeader(window); }

// The top is measured from the window's outer edge, the width from its inner rectangle: at scale
// 1.25 the offset is round(7.5) = 8.
PanelRect DockedWindowHeaderRect(const ImGuiWindow* window, float font_size, float scale) {
    if (window == nullptr) return {};
    const float s = scale > 0.0f ? scale : 1.0f;
    const float top = window->Pos.y + std::round(6.0f * s);
    const ImRect inner = window->InnerRect;
    return PanelRect{inner.Min.x, top, inner.Max.x - inner.Min.x, PanelTabBarMetricsFor(font_size, s).bar_height};
}
