#pragma once
// The interface dump's record of where named items were drawn: a menu turns
// tracing on around its items, and each traced item leaves its rectangle and
// the frame it was drawn in. Entries are never dropped, so an item of a closed
// submenu keeps the rectangle it had when last drawn. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>

struct TracedItemRects {
    std::map<std::string, std::array<float, 4>> items;  // label: x0, y0, x1, y1
    int32_t frame = -1;                                 // interface frame of the latest record, -1 never
};

// Turns recording on or off; off by default.
void SetItemRectTracing(bool on);

// While tracing is on, stores the last drawn item's rectangle under the label
// (replacing an earlier one) and stamps the record with the current frame;
// does nothing otherwise.
void TraceItemRect(const char* label);

const TracedItemRects& ItemRectTrace();
