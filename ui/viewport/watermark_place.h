#pragma once
// Where the viewer's watermark stands on the picture: one of nine fixed
// places, or floating (two seconds shown at a random place, one second
// hidden, its clock running only while playing). Pure.
#include <cstdint>

struct WatermarkBox {
    float x = 0.0f, y = 0.0f;  // top-left on screen
    bool shown = false;
};

// Cell 0..8 of a 3 by 3 grid, row by row from the top left (9 or more: the
// bottom-left place); 15 pixels from the edges.
WatermarkBox FixedWatermarkPlace(int32_t cell, float left, float top, float width, float height, float text_width,
                                 float text_height);

struct FloatingWatermark {
    double clock = 0.0;        // seconds of playback
    double last_change = 0.0;  // on that clock
    bool showing = true;
    float x_fraction = 0.05f, y_fraction = 0.05f;
};
// Advances the clock by `dt` while playing; `random` gives a new place's draws.
WatermarkBox StepFloatingWatermark(FloatingWatermark& state, double dt, bool playing, uint32_t (*random)(), float left,
                                   float top, float width, float height, float text_width, float text_height);
