#pragma once
// The interface font's size before the user's scale and the display's DPI
// scale, so a text can be drawn at a fixed fraction of the base size.

// `font_size` / (main_scale x dpi_scale); the size itself when that product
// is 0 or negative.
float UnscaledFontSizeOf(float font_size, float main_scale, float dpi_scale);
// The current font's size over the interface library's global font scale
// (this build has no separate DPI font scale). Main thread, inside a frame.
float UnscaledFontSize();
