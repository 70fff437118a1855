#include "ui/theme_colour_lookup.h"

#include <algorithm>

#include <imgui.h>

#include "settings/interface_state_appearance.h"

namespace {

bool InTable(int slot) { return slot >= 0 && slot < kThemeColourSlotCount; }

ImVec4 ToImVec4(const ThemeColour& c) { return ImVec4(c.r, c.g, c.b, c.a); }

}  // namespace

uint32_t PaletteSlotU32(int slot) { return InTable(slot) ? CurrentThemePalette().packed[slot] : 0u; }

ThemeColour ThemeStyleColor(int slot) { return InTable(slot) ? CurrentThemePalette().style[slot] : ThemeColour{}; }

uint32_t ThemeStyleColorU32(int slot, float alpha_factor) {
    ThemeColour colour = ThemeStyleColor(slot);
    colour.a = std::clamp(colour.a * alpha_factor, 0.0f, 1.0f);
    return ImGui::ColorConvertFloat4ToU32(ToImVec4(colour));
}

uint32_t ThemeColorWithAlpha(int slot, float factor) {
    ThemeColour colour = ThemeStyleColor(slot);
    colour.a *= factor;
    return ImGui::GetColorU32(ToImVec4(colour));
}

uint32_t ThemeColor(int slot, int alpha) {
    // Overlays sit on the picture, not on the interface: they keep the dark
    // look in every theme so that they read the same over any frame.
    const uint32_t packed = InTable(slot) ? ThemePaletteFor(kThemeDark).packed[slot] : 0u;
    const uint32_t byte = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    return (packed & 0x00FFFFFFu) | (byte << 24);
}
