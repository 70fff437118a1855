#include "ui/toolkit/draw_primitives.h"

#include <cmath>

#include "ui/toolkit/kit_scale.h"

namespace {

GlyphTriangle Fill(ImDrawList* draw_list, const GlyphTriangle& t, uint32_t colour) {
    if (draw_list != nullptr) draw_list->AddTriangleFilled(t[0], t[1], t[2], colour);
    return t;
}

}  // namespace

GlyphTriangle DrawChevronDown(ImDrawList* draw_list, ImVec2 centre, float scale, uint32_t colour) {
    const float c = kit::ScaledS1(3.0f, scale);
    return Fill(draw_list,
                {ImVec2(centre.x - c, centre.y - 0.5f * c), ImVec2(centre.x + c, centre.y - 0.5f * c),
                 ImVec2(centre.x, centre.y + 0.7f * c)},
                colour);
}

GlyphTriangle DrawDropdownChevron(ImDrawList* draw_list, ImVec2 centre, uint32_t colour, float scale) {
    const float w = kit::ScaledS1(7.0f, scale);
    const float h = kit::ScaledS1(4.0f, scale);
    return Fill(draw_list,
                {ImVec2(std::round(centre.x - w / 2), std::round(centre.y - h / 2)),
                 ImVec2(std::round(centre.x + w / 2), std::round(centre.y - h / 2)),
                 ImVec2(std::round(centre.x), std::round(centre.y + h / 2))},
                colour);
}

GlyphTriangle DrawCornerTriangle(ImDrawList* draw_list, ImVec2 /*min*/, ImVec2 max, uint32_t colour, float scale) {
    const float d = kit::ScaledS1(5.0f, scale);
    const float e = kit::ScaledS1(3.0f, scale);
    const float g = std::round(max.x - kit::ScaledS1(3.0f, scale));
    const float h = std::round(max.y - kit::ScaledS1(3.0f, scale));
    return Fill(draw_list, {ImVec2(g - d, h - e), ImVec2(g, h - e), ImVec2(g - d / 2, h)}, colour);
}
