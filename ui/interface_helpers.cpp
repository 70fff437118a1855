/*
 * Bridges plain geometry and the toolkit's draw list: DrawDashedLine lets DashSegments split the
 * line and draws each piece, while a null list draws nothing.
 */
#include "ui/interface_helpers.h"

#include <imgui.h>

#include "playback/panels/small_interface_helpers.h"
#include "ui/theme.h"

bool UsesThemedStyle() { return ActiveThemeId() != 0; }

void DrawDashedLine(ImDrawList* draw_list, float dash_length, uint32_t colour, float thickness, const ImVec2& p0,
                    const ImVec2& p1) {
    if (draw_list == nullptr) return;
    for (const DashSegment& dash : DashSegments(p0.x, p0.y, p1.x, p1.y, dash_length)) {
        draw_list->AddLine(ImVec2(dash.x0, dash.y0), ImVec2(dash.x1, dash.y1), colour, thickness);
    }
}
