#pragma once
// The interface scale and the style sizes that follow it.

// The interface scale factor (1.0 until start-up sets it). Main thread.
float UiScale();
void SetUiScale(float scale);

// The scale the font atlases are built for (1.0 until start-up sets it).
float FontBuildScale();
void SetFontBuildScale(float scale);

// Sets the current interface context's style sizes (padding, rounding,
// spacing...) for `font_scale`, starting from the library's own sizes.
void ApplyUiStyleMetrics(float font_scale);
