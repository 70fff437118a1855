#pragma once
// The icons of the review decisions as polylines in a unit square, so that
// every surface (toolbar, reports) draws them alike at any size.
#include <cstdint>
#include <string>
#include <vector>

struct IconPoint {
    float x = 0.0f;  // 0 left .. 1 right
    float y = 0.0f;  // 0 top .. 1 bottom
};

struct IconPolyline {
    std::vector<IconPoint> points;
    bool closed = false;
};

struct StatusIcon {
    std::string name;  // "clock", "check" or "cross"; empty for none
    std::vector<IconPolyline> lines;
    float thickness_factor = 0.0f;  // line thickness as a fraction of the icon's side
};

// 0 "Pending" a clock, 1 "Approved" a check, 2 "Not Approved" a cross; other
// values give no icon.
StatusIcon StatusIconShape(int32_t decision);
