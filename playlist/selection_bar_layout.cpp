/*
 * Cuts the measured widths to the room between the side margins, flows the items into lines, then
 * pins the last one right. Heights and y positions come last because they derive from the finished
 * line numbers. No state survives a call.
 */
#include "playlist/selection_bar_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDeselectAll = kSelectionBarItemCount - 1;
constexpr float kSideMargin = 14.0f;  // at scale 1
constexpr float kItemGap = 10.0f;     // between items, at scale 1

// Whole pixels: at scale 1.25 the gap of 12.5 becomes 13.
float Scaled(float pixels, float scale) { return std::round(pixels * scale); }

}  // namespace

SelectionBarLayoutResult LayoutSelectionBar(const SelectionBarModel& model) {
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    const float side = Scaled(kSideMargin, s);
    const float gap = Scaled(kItemGap, s);
    SelectionBarLayoutResult result;
    result.top = Scaled(8.0f, s);
    result.item_height = Scaled(26.0f, s);
    result.line_gap = Scaled(6.0f, s);
    const float right = model.width - side;
    const float room = right - side;

    auto& items = result.items;
    for (int i = 0; i < kSelectionBarItemCount; ++i) {
        items[i].id = i;
        items[i].width = model.item_widths[i];
        if (items[i].width > room) {
            items[i].width = std::max(room, 0.0f);
            items[i].clipped = true;
        }
    }

    // Flows one item after the previous one; true when it had to wrap.
    auto wraps_after = [&](const SelectionBarItem& previous, float width, float& x) {
        // With width 400 at scale 1, right is 386; an item 100 wide after one ending at 334 would
        // start at 344 and reach 444, so it wraps.
        x = previous.x + previous.width + gap;
        return x > side && x + width > right;
    };
    items[0].x = side;
    for (int i = 1; i < kDeselectAll; ++i) {
        items[i].line = items[i - 1].line;
        if (wraps_after(items[i - 1], items[i].width, items[i].x)) {
            items[i].x = side;
            ++items[i].line;
        }
    }
    SelectionBarItem& last = items[kDeselectAll];
    float flowed_x = 0.0f;
    // The flowed x only decides whether the item fits on this line; its real x is set next.
    last.line = items[kDeselectAll - 1].line + (wraps_after(items[kDeselectAll - 1], last.width, flowed_x) ? 1 : 0);
    // The left margin wins when the bar is narrower than its two margins.
    last.x = std::max(right - last.width, side);

    result.line_count = last.line + 1;
    for (SelectionBarItem& item : items) {
        item.y = (result.item_height + result.line_gap) * static_cast<float>(item.line) + result.top;
        item.height = result.item_height;
    }
    const auto lines = static_cast<float>(result.line_count);
    // Two lines at scale 1 give 52 + 16 + 6 = 74.
    result.bar_height = lines * result.item_height + 2.0f * result.top + (lines - 1.0f) * result.line_gap;
    return result;
}
