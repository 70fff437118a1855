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
