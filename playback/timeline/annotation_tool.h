#pragma once
// The annotation tool in use, which the timeline reads to end the laser
// pointer when the user clicks elsewhere in it.
#include <cstdint>

inline constexpr int32_t kAnnotationToolNone = -1;
inline constexpr int32_t kAnnotationToolLaser = 4;

// The process's one value; writing kAnnotationToolNone ends the current tool.
// Main thread.
int32_t& ActiveAnnotationTool();
