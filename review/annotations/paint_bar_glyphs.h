#pragma once
// The glyphs of the paint bar's end buttons.

// A list glyph (three bars) or a cross, centred in the last item, at the
// interface scale `s`.
void DrawPaintBarEndGlyph(bool cross, float s);
