#pragma once
// The smallest glyphs of the widget kit, drawn straight into a draw list with
// no layout effect. Each returns the points it drew, so callers and tests can
// see the geometry without reading pixels.
#include <array>
#include <cstdint>

#include <imgui.h>

using GlyphTriangle = std::array<ImVec2, 3>;

// Filled triangle round(3 s1) wide on each side of the centre, pointing down.
GlyphTriangle DrawChevronDown(ImDrawList* draw_list, ImVec2 centre, float scale, uint32_t colour);

// The chevron of a drop-down: round(7 s1) wide, round(4 s1) high, on whole pixels.
GlyphTriangle DrawDropdownChevron(ImDrawList* draw_list, ImVec2 centre, uint32_t colour, float scale);

// A small downward triangle 3 s1 in from the lower-right corner `max`
// (menu buttons); `min` is not used.
GlyphTriangle DrawCornerTriangle(ImDrawList* draw_list, ImVec2 min, ImVec2 max, uint32_t colour, float scale);
