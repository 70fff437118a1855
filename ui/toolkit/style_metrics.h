#pragma once
// The interface library's style as the player wants it: sizes, roundings and
// paddings for an interface scale, and the style colours taken from a theme
// palette.
#include "ui/theme_palette.h"

struct ImGuiStyle;

// Writes the player's sizes and the palette's colours into `style`, starting
// from the library's default sizes and dark colours so that repeated calls
// never compound. Above a scale of 1 every size is scaled by the library's
// uniform scaling (truncated to whole pixels); at 1 or below the sizes stand.
void ApplyStyleMetricsTo(ImGuiStyle& style, const ThemePalette& palette, float scale);
