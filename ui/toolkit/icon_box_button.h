#pragma once
// A square-cornered icon button drawn by a glyph callable: a hover fill, a
// selected fill with an outline, a dimmed glyph while disabled and an
// optional corner mark for controls with a menu.
#include <functional>

#include <imgui.h>

#include "ui/theme_palette.h"

// The theme slot of a glyph neither hovered, selected nor disabled.
inline constexpr int kIdleGlyph = kThemeSecondaryText;

using IconBoxGlyph = std::function<void(ImDrawList* draw, ImVec2 min, ImVec2 max, ImU32 colour)>;

// True when pressed while enabled. The glyph gets the box inset by 24 % of
// its shorter side.
bool IconBoxButton(const char* id, const IconBoxGlyph& glyph, ImVec2 size, bool selected, bool corner_mark, float scale,
                   bool enabled);
