#pragma once
// The viewer program's built-in colour conversions on the CPU, with the same
// constants, so screenshots, thumbnails and exports come out as the viewer
// shows them: each built-in input space to linear ACEScg, and linear ACEScg
// to each built-in display space. Pure; any thread.
#include <array>
#include <cstdint>

using RgbF = std::array<float, 3>;

// Input spaces 1 to 7 as the viewer decodes them; any other index unchanged.
RgbF ToLinearAcescgCpu(const RgbF& rgb, int32_t input_space);
// Display spaces 1 to 7 as the viewer encodes them; any other index unchanged.
RgbF FromLinearAcescgCpu(const RgbF& rgb, int32_t display_space);

// The ARRI decoding curves: LogC3 at exposure index 800, and LogC4.
float LogC3ToLinearCpu(float x);
float LogC4ToLinearCpu(float x);
