#pragma once
// A resource meter: a value against its limit as a text line, a bar that
// warms towards the limit, and a graph of the recent values. The classic
// Cache & Performance tab shows the player's RAM, the VRAM ring and the
// scratch disk this way. Interface thread only.
#include <cstddef>
#include <vector>

#include "ui/theme_palette.h"

inline constexpr size_t kResourceMeterHistoryLength = 120;

// Appends `value`, dropping the oldest once more than the length are held.
void AppendMeterHistory(std::vector<float>& history, float value);

// value / limit within 0..1; 0 without a positive limit.
float ResourceMeterFill(float value, float limit);

// The base colour below 70 % of the limit, warming to `warning` by 90 % and
// on to `alarm` at the limit; always opaque.
ThemeColour ResourceMeterColour(const ThemeColour& base, float fill, const ThemeColour& warning,
                                const ThemeColour& alarm);

// The graph's point for a history value: its height above the graph's
// bottom, `scale` the largest value shown, `s` the interface scale.
float MeterGraphRise(float value, float scale, float s);

// Draws one meter in the current layout and appends `value` to `history`.
void DrawResourceMeter(const char* label, float value, float limit, const char* unit, std::vector<float>& history,
                       const float base[4]);
