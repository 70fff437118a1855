#pragma once
// The paint bar's tool buttons: one per tool, named or as glyphs, or folded
// behind one button of the tool in hand that lists them all. Main thread,
// inside the bar's window.
#include "review/annotations/paint_bar.h"

// The tool buttons in the form being drawn, after the items before them on
// their line.
void DrawPaintBarTools(const PaintBarContext& context);

// Their width in a form: from the first button's left to the last's right.
float PaintBarToolsWidth(bool names, bool folded);
