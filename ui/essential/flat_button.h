#pragma once
// The flat button of the Essential panels: a face in caller-given colours,
// an optional one-pixel border, the visible label centred. Hovered, the face
// fades to 85 % alpha (a transparent face shows the raised surface instead);
// disabled, the label fades to 45 % and the button never answers true.
#include <cstdint>

#include <imgui.h>

#include "model/item_rect.h"
#include "ui/toolkit/themed_buttons.h"

// True when pressed while enabled; `rect` (may be null) receives the button's
// rectangle, marked drawn.
inline bool DrawFlatButton(const char* id, const char* label, const ImVec2& size, uint32_t fill, uint32_t text_colour,
                           uint32_t border, float rounding, bool enabled, ItemRect* rect) {
    return CustomColorButton(id, label, size, fill, text_colour, border, rounding, enabled, rect);
}
