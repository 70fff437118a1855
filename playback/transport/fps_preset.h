#pragma once
// The frame rates a row or the transport can be set to: six presets and a
// custom rate.
#include <cstdint>

// 23.976, 24, 25, 30, 50 or 60 for the preset indexes 0 to 5; for any other
// index the custom rate when it is above 0, else 24.
double FpsPresetValue(int32_t preset_index, double custom_rate);
