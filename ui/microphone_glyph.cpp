/*
 * Draws two line icons whose points are all offsets from the centre in fractions of `s`, so they
 * scale as a whole while the line thickness stays as given.
 */
#include "ui/microphone_glyph.h"

#include <imgui.h>
#include <imgui_internal.h>

void DrawMicrophoneIcon(ImDrawList* draw, float x, float y, float s, uint32_t colour, bool struck, float thickness) {
    // The capsule, the holder under it, the stem.
    draw->AddRect(ImVec2(x - 0.26f * s, y - 0.44f * s), ImVec2(x + 0.26f * s, y + 0.02f * s), colour, 0.26f * s, 0,
                  thickness);
    // With y pointing down, the angles 0 to pi trace the lower half circle. Its lowest point is
    // -0.08 + 0.3 = 0.22 of `s` below the centre, where the stem begins, so these numbers must
    // change together.
    draw->PathArcTo(ImVec2(x, y - 0.08f * s), 0.3f * s, 0.0f, IM_PI, 12);
    draw->PathStroke(colour, 0, thickness);
    draw->AddLine(ImVec2(x, y + 0.22f * s), ImVec2(x, y + 0.42f * s), colour, thickness);
    if (struck)
        draw->AddLine(ImVec2(x - 0.4f * s, y - 0.4f * s), ImVec2(x + 0.4f * s, y + 0.4f * s), colour, thickness);
}

void DrawChatBubbleIcon(ImDrawList* draw, float x, float y, float s, uint32_t colour, float thickness) {
    const float left = x - 0.5f * s, right = x + 0.5f * s, top = y - 0.4f * s, bottom = y + 0.2f * s;
    // The fourth to sixth points form the tail. At `s` = 20 the bottom edge lies 4 below the
    // centre and the tip 9.2 below it.
    const ImVec2 outline[] = {{left, top},
                              {right, top},
                              {right, bottom},
                              {left + 0.42f * s, bottom},
                              {left + 0.12f * s, y + 0.46f * s},
                              {left + 0.18f * s, bottom},
                              {left, bottom}};
    draw->AddPolyline(outline, 7, colour, ImDrawFlags_Closed, thickness);
}
