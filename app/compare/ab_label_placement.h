#pragma once
// Where the A and B labels go over the compared picture: in wipe view each
// label takes the first corner of the visible picture that lies wholly on its
// own side of the wipe (the one deepest inside its side wins a tie broken by
// more than a hair), so a turned or moved wipe never puts a label over the
// other track. Pure.
#include <cstdint>

struct AbLabelLayout {
    bool shown = false;
    int32_t view = 1;  // 0 A alone, 1 wipe, 2 B alone
    float wipe_position = 0.5f, wipe_angle = 0.0f;
    bool flip_x = false, flip_y = false;
    int32_t rotation = 0;  // quarter turns
    float viewer_w = 0.0f, viewer_h = 0.0f;
    // The visible part of the picture, relative to its top-left corner.
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float a_w = 0.0f, a_h = 0.0f, b_w = 0.0f, b_h = 0.0f;
    float margin = 10.0f;
};

struct AbLabelSpot {
    bool placed = false;
    float x = 0.0f, y = 0.0f;  // top-left, relative to the picture's corner
};

struct AbLabelSpots {
    AbLabelSpot a, b;
};

AbLabelSpots AbLabelPlacement(const AbLabelLayout& layout);
