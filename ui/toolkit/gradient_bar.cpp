/*
 * Paints a horizontal gradient as adjoining two-colour rectangles.
 */
#include "ui/toolkit/gradient_bar.h"

#include <imgui.h>

void DrawGradientBar(ImDrawList* draw_list, const ImVec2& a, const ImVec2& b, const std::vector<uint32_t>& colours) {
    const size_t n = colours.size();
    // Fewer than two stops would make the segment count zero, or wrap it for an empty list.
    if (draw_list == nullptr || n < 2) return;
    const float width = b.x - a.x;
    const float segments = static_cast<float>(n - 1);
    for (size_t i = 1; i < n; ++i) {
        // Each edge from its own index, so neighbours share exactly the same edge.
        const float x0 = a.x + static_cast<float>(i - 1) * width / segments;
        const float x1 = a.x + static_cast<float>(i) * width / segments;
        // Corners run clockwise from the top left, so the left colour comes first and last.
        draw_list->AddRectFilledMultiColor(ImVec2(x0, a.y), ImVec2(x1, b.y), colours[i - 1], colours[i], colours[i],
                                           colours[i - 1]);
    }
}
