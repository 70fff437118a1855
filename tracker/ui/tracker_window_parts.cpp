// The Tracker window's text drawing: theme colours by slot, wrapped text in
// one of them, and a tooltip that also explains a disabled button.
#include "tracker/ui/tracker_window_parts.h"

#include "ui/theme_colour_lookup.h"

namespace tracker_window_parts {

ImVec4 SlotColour(int slot) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImVec4(colour.r, colour.g, colour.b, colour.a);
}

void WrappedIn(int slot, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, SlotColour(slot));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

void TooltipEvenWhenDisabled(const std::string& text) {
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text.c_str());
}

}  // namespace tracker_window_parts
