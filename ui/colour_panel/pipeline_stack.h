#pragma once
// The lower part of the colour panel: the grade as a pipeline, in the order
// its stages run. A framed "Color pipeline" block with the Input and Output
// rows, then four foldable sections with a row per stage (its eye turns the
// stage off with its values kept, its summary, its reset, and its controls
// when open), and a footer with Highlight Clipping and where the grade is
// kept. Interface thread only.
#include <cstdint>

#include "ui/colour_panel/colour_panel_view.h"

void DrawPipelineStack(ColorPanelOutput& out, const ColorPanelModel& model, float left, float width);

// Puts the stage back to neutral in the output's working grade, recording an
// edit for each parameter that changes, and marks it as the stage reset.
void ResetStageInOutput(ColorPanelOutput& out, int32_t stage);
