#pragma once
// The laser pointer over the picture: a glowing dot at the pointer and a
// short trail that fades within 0.3 seconds, for the local seat and for every
// remote seat alike.
#include <cstdint>
#include <deque>

#include "review/annotations/stroke_geometry.h"

struct ImDrawList;

struct LaserSample {
    float x = 0.0f;  // picture fractions
    float y = 0.0f;
    double time = 0.0;
};

struct LaserBinding {
    ImDrawList* draw_list = nullptr;
    PictureMapping mapping;
    float zoom = 1.0f;
    float pointer_size = 4.0f;  // picture pixels
};

// max(size x picture height / 1080, 0.25), 1080 standing in for a height that
// is not finite or below 1.
float LaserPointerSize(float laser_size, float picture_height);

// The most points a trail's ribbon is drawn with: 16-bit indices must hold
// all six passes of every trail in one frame.
inline constexpr std::size_t kMostLaserRibbonPoints = 1024;

void DrawLaserDot(const LaserBinding& binding, float x, float y, uint32_t colour);
// Drops the samples older than 0.3 s, then draws what is left.
void DrawLaserTrail(const LaserBinding& binding, std::deque<LaserSample>& trail, uint32_t colour, double now);

// The dot's reach in screen pixels around its centre: its glow's radius.
float LaserDotReach(float pointer_size, float zoom);

struct LaserLabelBox {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// A name label of `text_w` x `text_h` beside a dot of `reach` at (cx, cy):
// padded by 3 x scale, 4 x scale to the right of the dot, or to its left
// when the right would pass the clip's right edge; centred on the dot
// vertically and held inside the clip (x0, y0, x1, y1).
LaserLabelBox PlaceLaserLabel(float cx, float cy, float reach, float text_w, float text_h, float scale,
                              const float (&clip)[4]);

// The label's text colour: the pointer's, opaque, lifted halfway to white
// when it is dark, so a dark pointer's name reads on the dark box.
uint32_t LaserLabelColour(uint32_t colour);
