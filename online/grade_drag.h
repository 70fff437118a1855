#pragma once
// Dragging over the picture to change one grade value: the drag modes of the
// viewport and of a guest's remote drag share these steps.
#include <algorithm>
#include <cstdint>

#include "model/grading_params.h"

// Drag modes: 1 exposure, 2 gamma, 3 contrast, 4 brightness (others do nothing).
inline void ApplyGradeDrag(GradingParams& grade, int32_t mode, float dx) {
    switch (mode) {
        case 1: grade.exposure += 0.05f * dx; break;
        case 2: grade.gamma = std::max(0.01f, grade.gamma + 0.02f * dx); break;
        case 3: grade.contrast = std::max(0.01f, grade.contrast + 0.01f * dx); break;
        case 4: grade.brightness += 0.005f * dx; break;
        default: break;
    }
}
