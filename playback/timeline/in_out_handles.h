#pragma once
// The in and out points on the range strip: the tab each point shows, which
// tab a press takes, the point a drag puts under the pointer, and the typed
// point ("1042", "+12", "-8") a field gives. Pure.
#include <cstdint>
#include <string>

#include "playback/transport/playback_range.h"

// The point a handle stands for: 0 none, 1 in, 2 out.
inline constexpr int32_t kNoPoint = 0;
inline constexpr int32_t kInPoint = 1;
inline constexpr int32_t kOutPoint = 2;

struct HandleRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool hot = false;    // the pointer is near enough to take it
    bool shown = false;  // drawn (and takeable) this frame

    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool operator==(const HandleRect&) const = default;
};

// The tab of a point at `point_x`: left of the in point's edge, right of the
// out point's, 7 s wide, from the strip top down 12 s (at most to the
// bottom). Hot when not `inert`, the pointer lies between top and bottom and
// within 10 s of the point. `shown` is left for the caller.
HandleRect InOutHandleRect(bool in_point, float point_x, float top, float bottom, float mouse_x, float mouse_y,
                           float scale, bool inert);

// The frame a drag of a point to `x` pixels from the strip's left edge picks:
// round(x / width x count), minus 1 for the out point, within 0..count - 1.
int32_t PointFromStripX(bool in_point, float x, float width, int64_t count);

// Which point a press takes: none while locked; the in tab, else the out tab
// when shown and under the pointer; else with Alt the nearer point (a tie
// takes the in point); else none.
int32_t PickInOutHandle(float mouse_x, float mouse_y, const HandleRect& in_handle, const HandleRect& out_handle,
                        float in_x, float out_x, bool alt, bool locked);

// Moves one point to `frame`, pushing the other so that in <= out.
void MoveInOutPoint(PlaybackRange& range, int32_t point, int32_t frame);

// The index a typed text gives the point now at `base`: digits are a shown
// frame number (minus `first`), "+N" / "-N" an offset; spaces and tabs around
// are ignored. The index is clamped to 0..count - 1. False for anything else,
// a number above 1000000000, or no frames.
bool ParseTypedPoint(const std::string& text, int32_t base, int32_t first, int64_t count, int32_t& index);
