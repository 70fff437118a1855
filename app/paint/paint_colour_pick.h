#pragma once
// The paint tools' colour picker: a press on the picture takes the colour
// shown under the pointer as the drawing colour, and the last drawing tool
// comes back.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct GLFWwindow;

// The colour at a window point (interface coordinates) of the frame just
// drawn, not yet shown; none when it cannot be read.
std::optional<std::array<float, 3>> RenderedColourAt(GLFWwindow* window, float x, float y);

// The viewer's picker. A press on the picture (`pressed`: not on a control)
// starts it; every frame while the button is `down`, the colour `sample`
// reads under the pointer becomes the paint colour, each channel clamped to
// 0..1, with the paint opacity as alpha (a point with no picture leaves the
// colour alone); the release gives back the drawing tool the settings belong
// to (the brush when none).
using ShownColourSample = std::function<bool(float rgb[3])>;
void RunViewportColourPicker(int32_t& tool, bool pressed, bool down, const ShownColourSample& sample);

struct MainLoopState;
struct DisplayedFramesState;
struct PaintCanvasContext;
// The viewer's picker in the paint step: a press on the picture under the
// canvas, the colour from the track the pointer is over (SamplePixelAt).
void RunViewerColourPicker(MainLoopState& state, const DisplayedFramesState& shown, const PaintCanvasContext& context);

// The chat picture viewer's picker: its picture is no track, so the colour
// comes from the drawn screen. With the picker as `tool`, a press on the picture (not on a control) asks
// for the colour under the pointer; once it was read, the live colour becomes
// that one and `tool` goes back to the drawing tool the settings belong to
// (the brush when none).
void RunColourPicker(int32_t& tool, bool hovered);
// Right before the frame is shown: reads the colour a press asked for.
void ReadAskedColour(GLFWwindow* window);
