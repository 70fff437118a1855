/*
 * Does the geometry and number parsing for moving an in or out point, keeping no state between
 * calls. InOutHandleRect builds the tabs that PickInOutHandle tests a press against;
 * PointFromStripX and ParseTypedPoint each yield a clamped frame index, from a drag or from text,
 * and MoveInOutPoint stores a frame in the range.
 */
#include "playback/timeline/in_out_handles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kMostTypedNumber = 1000000000;

float ScaleOrOne(float scale) { return scale > 0.0f ? scale : 1.0f; }

std::string TrimmedBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Needs at least one digit and nothing but digits up to the end. The limit is checked after each
// digit, so value stays small enough for int64_t however long the text is.
bool ReadDigits(const std::string& text, size_t from, int64_t& value) {
    if (from >= text.size()) return false;
    value = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > kMostTypedNumber) return false;
    }
    return true;
}

}  // namespace

HandleRect InOutHandleRect(bool in_point, float point_x, float top, float bottom, float mouse_x, float mouse_y,
                           float scale, bool inert) {
    const float s = ScaleOrOne(scale);
    HandleRect rect;
    rect.x0 = in_point ? point_x - 7.0f * s : point_x;
    rect.x1 = in_point ? point_x : point_x + 7.0f * s;
    rect.y0 = top;
    rect.y1 = std::min(top + 12.0f * s, bottom);
    // The hot zone reaches to both sides of the point and down the full height, so the pointer can
    // make a tab hot without being inside it.
    rect.hot = !inert && mouse_y >= top && mouse_y <= bottom && std::fabs(mouse_x - point_x) <= 10.0f * s;
    return rect;
}

int32_t PointFromStripX(bool in_point, float x, float width, int64_t count) {
    if (count <= 0 || width <= 0.0f) return 0;
    int64_t p = std::lround(x / width * static_cast<float>(count));
    // x is rounded to the nearest cell boundary, and an out point ends its cell there. With 100
    // frames over 200 pixels, x = 50 is boundary 25: in point 25, out point 24.
    if (!in_point) --p;
    return static_cast<int32_t>(std::clamp<int64_t>(p, 0, count - 1));
}

int32_t PickInOutHandle(float mouse_x, float mouse_y, const HandleRect& in_handle, const HandleRect& out_handle,
                        float in_x, float out_x, bool alt, bool locked) {
    if (locked) return kNoPoint;
    if (in_handle.shown && in_handle.Contains(mouse_x, mouse_y)) return kInPoint;
    if (out_handle.shown && out_handle.Contains(mouse_x, mouse_y)) return kOutPoint;
    if (!alt) return kNoPoint;
    return std::fabs(mouse_x - out_x) >= std::fabs(mouse_x - in_x) ? kInPoint : kOutPoint;
}

void MoveInOutPoint(PlaybackRange& range, int32_t point, int32_t frame) {
    if (point == kInPoint) {
        range.in_point = frame;
        // Moving the in point of 10..30 to 50 gives 50..50.
        range.out_point = std::max(range.out_point, frame);
    } else if (point == kOutPoint) {
        range.out_point = frame;
        range.in_point = std::min(range.in_point, frame);
    }
}

bool ParseTypedPoint(const std::string& text, int32_t base, int32_t first, int64_t count, int32_t& index) {
    if (count <= 0) return false;
    const std::string trimmed = TrimmedBlanks(text);
    if (trimmed.empty()) return false;
    int64_t value = 0;
    int64_t wanted = 0;
    if (trimmed[0] == '+' || trimmed[0] == '-') {
        if (!ReadDigits(trimmed, 1, value)) return false;
        // A leading sign makes the number relative: from base 40, "-8" gives 32. Unsigned "1042"
        // with first 1001 gives index 41.
        wanted = trimmed[0] == '+' ? int64_t{base} + value : int64_t{base} - value;
    } else {
        if (!ReadDigits(trimmed, 0, value)) return false;
        wanted = value - first;
    }
    index = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, count - 1));
    return true;
}
