/*
 * Picks window flags by panel kind, cuts window names down to their title and removes closed
 * copies from the list.
 */
#include "ui/layout/floating_copies.h"

#include <algorithm>

#include <imgui.h>

int PanelCopyWindowFlags(PanelKind kind) {
    if (kind == PanelKind::Chat) return ImGuiWindowFlags_NoScrollbar;
    if (kind == PanelKind::ContactSheet) return ImGuiWindowFlags_NoCollapse;
    return ImGuiWindowFlags_None;
}

std::string VisibleWindowTitle(const std::string& window_name) {
    const std::size_t id = window_name.find("###");
    return id == std::string::npos ? window_name : window_name.substr(id + 3);
}

// The remaining copies keep their order, but erasing moves the later ones, so pointers and indexes
// to them no longer hold.
bool RemovePanelCopy(std::vector<PanelCopy>& copies, PanelKind kind, int32_t number) {
    const auto found = std::find_if(copies.begin(), copies.end(),
                                    [&](const PanelCopy& c) { return c.kind == kind && c.number == number; });
    if (found == copies.end()) return false;
    copies.erase(found);
    return true;
}
