#include "ui/theme_colour_lookup.h"

#include <algorithm>

#include <imgui.h>

uint32_t ThemeColorU32(int index) {
    const ThemePalette& palette = CurrentThemePalette();
    if (index < 0 || index >= static_cast<int>(palette.packed.size())) return 0;
    return palette.packed[static_cast<size_t>(index)];
}

ThemeColour ThemeStyleColor(int index) {
    const ThemePalette& palette = CurrentThemePalette();
    if (index < 0 || index >= static_cast<int>(palette.style.size())) return {};
    return palette.style[static_cast<size_t>(index)];
}

uint32_t ThemeStyleColorU32(int index, float alpha_factor) {
    const ThemeColour colour = ThemeStyleColor(index);
    const float alpha = std::clamp(colour.a * alpha_factor, 0.0f, 1.0f);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, alpha));
}
