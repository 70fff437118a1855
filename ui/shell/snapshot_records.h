#pragma once
// The pieces the interface's snapshot records share: a rectangle as JSON
// ([left, top, right, bottom] or null) and the freshness rules that keep a
// rectangle not drawn lately out of a record.
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

// A rectangle a drawing routine remembered from its last item.
struct RememberedRect {
    std::array<float, 4> rect{};  // left, top, right, bottom
    bool valid = false;
};

nlohmann::json RectJson(const std::array<float, 4>& rect);
// The four numbers in the order given, or null when the control was not
// drawn (`present` off). Callers choose the order: corners or x, y, w, h.
nlohmann::json OptionalRectJson(const std::array<float, 4>& numbers, bool present);
// Null unless the rectangle was filled.
nlohmann::json OptionalRectJsonArray(const RememberedRect& rect);
// Null unless filled in this frame or the one before (`stamp` its frame).
nlohmann::json RectJsonIfDrawnNow(const RememberedRect& rect, int32_t stamp, int32_t now);

// A record stamped with frame `stamp` (-1 never drawn) is fresh within three
// frames of `now`, or in this frame and the last.
bool DrawnWithinThreeFrames(int32_t stamp, int32_t now);
bool DrawnThisOrLastFrame(int32_t now, int32_t stamp);
