/*
 * Turns a zero-based position into a one-based text for display: position 2 of 5 gives "3 / 5".
 */
#include "playlist/row_panel_texts.h"

std::string PositionOfCountText(int32_t position, int32_t count) {
    if (count <= 0) return "0 / 0";
    const std::string total = std::to_string(count);
    if (position < 0 || position >= count) return "- / " + total;
    return std::to_string(static_cast<int64_t>(position) + 1) + " / " + total;
}
