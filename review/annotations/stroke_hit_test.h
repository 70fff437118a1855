#pragma once
// Whether a point of a picture falls on a drawing, for erasing one drawing at
// a time in a picture viewed on its own. The reach grows with the picture
// (the brush size is in units of an 800-pixel side) but never below 0.05 px a
// unit, so tiny pictures keep a usable eraser.
#include <functional>
#include <string>
#include <utility>

#include "model/stroke.h"

// A text's width and height in pixels at a font size, in the default font.
using TextMeasure = std::function<std::pair<float, float>(const std::string& text, float font_size)>;

// `w` x `h` is the picture in pixels; `x`, `y` the point in its normalised
// coordinates (0..1); `brush_size` the eraser's size setting. A text drawing
// (its font size in `size`) hits inside its box grown by the reach, else it
// is tested on its points like any other drawing.
bool StrokeHitTest(float w, float h, float x, float y, const Stroke& stroke, float brush_size,
                   const TextMeasure& measure);
