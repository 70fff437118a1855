#pragma once
// Small helpers of the interface that need the toolkit: the themed-style test
// and a dashed line.
#include <cstdint>

struct ImDrawList;
struct ImVec2;

// True when the applied theme is not the classic one.
bool UsesThemedStyle();

// Dashes of `dash_length` every 2 dash lengths from p0 to p1 (the length taken
// along the larger of |dx| and |dy|), in the colour and thickness given.
void DrawDashedLine(ImDrawList* draw_list, float dash_length, uint32_t colour, float thickness, const ImVec2& p0,
                    const ImVec2& p1);
