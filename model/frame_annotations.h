#pragma once
// One frame's drawings with their own undo and redo history.
#include <vector>

#include "model/stroke.h"

struct FrameAnnotations {
    std::vector<Stroke> strokes;            // in drawing order; later ones on top
    std::vector<std::vector<Stroke>> undo;  // earlier states, newest last
    std::vector<std::vector<Stroke>> redo;  // states taken back by undo, newest last
};
