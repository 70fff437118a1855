#pragma once
// What an open stage row of the colour panel's pipeline stack holds: the
// slider rows with their resets, the space combos, the Levels band with its
// handles, pickers and Auto, the RGB multiplier swatch and the display, LUT
// and CDL controls. Every change goes through the output's edit target.
// Interface thread only.
#include <cstdint>

#include "ui/colour_panel/colour_panel_view.h"

// Draws stage `stage`'s controls from the cursor's line, between x and x + width.
void DrawStageControls(ColorPanelOutput& out, const ColorPanelModel& model, int32_t stage, float x, float width);

// Opaque grey of level v (clamped to 0..1).
uint32_t GreyLevelColor(float v);
