/*
 * Both public overloads forward to one template, which finds the count that fills the height and
 * then draws one filled rectangle per positive bin.
 */
#include "ui/colour_panel/grade_histogram.h"

#include <imgui.h>

#include <algorithm>

namespace {

template <typename Bin>
Bin ScaleMaximumOf(const std::vector<Bin>& bins) {
    if (bins.empty()) return 0;
    Bin inner = 0;
    if (bins.size() >= 3) inner = *std::max_element(bins.begin() + 1, bins.end() - 1);
    return inner > 0 ? inner : *std::max_element(bins.begin(), bins.end());
}

template <typename Bin>
void DrawBars(ImDrawList* list, const ScopeRect& box, const std::vector<Bin>& bins, uint32_t colour, float headroom) {
    if (bins.empty()) return;
    // The floor of 1 prevents a division by zero when all bins are zero. It also keeps small float
    // bins small: a maximum of 0.5 reaches half of `reach`.
    const float scale = std::max(static_cast<float>(ScaleMaximumOf(bins)), 1.0f);
    const float reach = box.Height() - headroom;
    const float column = box.Width() / static_cast<float>(bins.size());
    for (size_t i = 0; i < bins.size(); ++i) {
        if (!(bins[i] > 0)) continue;
        // An end bin can exceed the scale, so it is cut to full height: bins 900, 10, 5, 40 give
        // scale 10, and both ends are clipped to 1.
        const float h = std::min(static_cast<float>(bins[i]) / scale, 1.0f) * reach;
        const float x = box.x0 + column * static_cast<float>(i);
        list->AddRectFilled(ImVec2(x, box.y1 - h), ImVec2(x + column, box.y1), colour);
    }
}

}  // namespace

void DrawGradeHistogram(ImDrawList* list, const ScopeRect& box, const std::vector<uint32_t>& bins, uint32_t colour,
                        float headroom) {
    DrawBars(list, box, bins, colour, headroom);
}

void DrawGradeHistogram(ImDrawList* list, const ScopeRect& box, const std::vector<float>& bins, uint32_t colour,
                        float headroom) {
    DrawBars(list, box, bins, colour, headroom);
}
