#pragma once
// The paint tools' colour picker: a press on the picture takes the colour
// shown under the pointer as the drawing colour, and the last drawing tool
// comes back.
#include <array>
#include <cstdint>
#include <optional>

struct GLFWwindow;

// The colour shown at a window point (interface coordinates) in the last
// frame put on screen; none when it cannot be read.
std::optional<std::array<float, 3>> ShownColourAt(GLFWwindow* window, float x, float y);

// With the picker as `tool` and a press on the picture (not on a control):
// the live colour becomes the one under the pointer and `tool` goes back to
// the drawing tool the settings belong to (the brush when none).
void RunColourPicker(GLFWwindow* window, int32_t& tool, bool hovered);
