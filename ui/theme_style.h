#pragma once
// The interface scale and the style sizes that follow it.

// The interface scale factor (1.0 until start-up sets it). Main thread.
float UiScale();
void SetUiScale(float scale);

// The scale the font atlases are built for (1.0 until start-up sets it).
float FontBuildScale();
void SetFontBuildScale(float scale);

// Gives the current interface context's style the player's sizes for the
// interface scale and the applied theme's colours (the colours it does not
// set keep the library's dark values). Main thread, between frames.
void ApplyUiStyleMetrics(float scale);
