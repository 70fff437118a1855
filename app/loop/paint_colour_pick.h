#pragma once
// The paint tools' colour picker: a press on the picture takes the colour
// shown under the pointer as the drawing colour, and the last drawing tool
// comes back.
#include <array>
#include <cstdint>
#include <optional>

struct GLFWwindow;

// The colour at a window point (interface coordinates) of the frame just
// drawn, not yet shown; none when it cannot be read.
std::optional<std::array<float, 3>> RenderedColourAt(GLFWwindow* window, float x, float y);

// With the picker as `tool`, a press on the picture (not on a control) asks
// for the colour under the pointer; once it was read, the live colour becomes
// that one and `tool` goes back to the drawing tool the settings belong to
// (the brush when none).
void RunColourPicker(int32_t& tool, bool hovered);
// Right before the frame is shown: reads the colour a press asked for.
void ReadAskedColour(GLFWwindow* window);
