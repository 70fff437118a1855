/*
 * Hands out a fixed table as a span, which stays valid because the table has static storage.
 */
#include "settings/color_panel_groups.h"

#include <array>

namespace {

constexpr std::array kGroups{
    ColorPanelGroup{0, "balance", "Balance"},
    ColorPanelGroup{1, "tone", "Tone"},
    ColorPanelGroup{2, "color", "Color"},
    ColorPanelGroup{3, "curves_gamma", "Curves and gamma"},
};

}  // namespace

std::span<const ColorPanelGroup> ColorPanelGroups() { return kGroups; }
