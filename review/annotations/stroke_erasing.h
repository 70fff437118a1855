#pragma once
// The eraser: which drawings a touch of the eraser wipes out, tested on the
// stored points (an arrow or a shape through the line from its first to its
// last point), so what is erased does not depend on how a stroke is drawn.
#include <cstdint>
#include <functional>
#include <vector>

#include "model/stroke.h"
#include "review/annotations/frame_drawings.h"

struct EraserTouch {
    float u = 0.0f;  // the pointer on the picture, 0..1, flips already undone
    float v = 0.0f;
    float w = 1.0f;  // the picture's size on the target, in pixels
    float h = 1.0f;
    float size = 20.0f;       // the eraser's size setting
    float pen_factor = 1.0f;  // a pen's pressure narrows the eraser (0.3..1)
    // A text drawing's laid-out width and height in target pixels; null: text is never touched.
    std::function<std::pair<float, float>(const Stroke&)> text_extent;
};

// The eraser's reach in picture units of the longer side.
float EraserRadius(const EraserTouch& touch);
bool EraserHits(const Stroke& stroke, const EraserTouch& touch);
// Removes every touched stroke, the others keeping their order; the number removed.
int32_t EraseTouchedStrokes(std::vector<Stroke>& strokes, const EraserTouch& touch);
// The frame's touched strokes erased under the history rule: `new_step` puts
// the state before onto the undo list (one step per eraser gesture). Nothing
// touched leaves the frame and its history alone. The number removed.
int32_t EraseFrameStrokes(FrameAnnotations& frame, const EraserTouch& touch, bool new_step);
