#pragma once
// A strip of colour stops, as shown above a slider whose values run through
// colours (hue, saturation, lightness).
#include <cstdint>
#include <vector>

struct ImDrawList;
struct ImVec2;

// Fills the box from `a` (top left) to `b` (bottom right) with n - 1 equal
// segments, each blending left to right from one packed colour stop to the
// next; nothing for fewer than two stops. Clips nothing: the caller does.
void DrawGradientBar(ImDrawList* draw_list, const ImVec2& a, const ImVec2& b, const std::vector<uint32_t>& colours);
