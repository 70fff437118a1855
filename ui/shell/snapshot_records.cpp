/*
 * Writes remembered rectangles as JSON arrays or null, and judges by frame stamps whether a
 * drawing is recent; the stamps are compared in 64 bits so the arithmetic cannot overflow.
 */
#include "ui/shell/snapshot_records.h"

using nlohmann::json;

json RectJson(const std::array<float, 4>& rect) {
    json values = json::array();
    for (const float value : rect) values.push_back(static_cast<double>(value));
    return values;
}

json OptionalRectJson(const std::array<float, 4>& numbers, bool present) {
    return present ? RectJson(numbers) : json(nullptr);
}

json OptionalRectJsonArray(const RememberedRect& rect) { return OptionalRectJson(rect.rect, rect.valid); }

json RectJsonIfDrawnNow(const RememberedRect& rect, int32_t stamp, int32_t now) {
    // A stamp of 9 passes when `now` is 10 and fails at 11.
    return rect.valid && static_cast<int64_t>(now) - stamp <= 1 ? RectJson(rect.rect) : json(nullptr);
}

bool DrawnWithinThreeFrames(int32_t stamp, int32_t now) { return stamp >= 0 && static_cast<int64_t>(now) - stamp <= 3; }

bool DrawnThisOrLastFrame(int32_t now, int32_t stamp) {
    return stamp >= 0 && static_cast<int64_t>(stamp) >= static_cast<int64_t>(now) - 1;
}
