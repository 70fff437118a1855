#pragma once
// The brand mark's shape, in pixels, for a square of a given size: a rounded
// frame wider than tall, crossed by a vertical bar that overhangs it.

struct BrandRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct BrandMarkShape {
    float stroke = 0.0f;  // stroke width of the frame and width of the bar
    float radius = 0.0f;  // corner radius of the frame
    BrandRect frame;
    BrandRect bar;         // the whole bar
    BrandRect bar_above;   // above the frame
    BrandRect bar_inside;  // inside the frame, between its strokes
    BrandRect bar_below;   // below the frame
};

// The mark in the square of side `size` whose top-left corner is (left, top).
BrandMarkShape BrandMarkGeometry(float left, float top, float size);
