/*
 * Sorts the cards by height, cuts that list into lines, then sorts each line from left to right
 * and appends its row indices.
 */
#include "ui/contact_sheet/contact_sheet_order.h"

#include <algorithm>

namespace {

constexpr float kSameLine = 10.0f;

}  // namespace

std::vector<int32_t> ContactSheetReadingOrder(std::vector<ContactSheetPlacedCard> cards) {
    std::sort(cards.begin(), cards.end(), [](const ContactSheetPlacedCard& a, const ContactSheetPlacedCard& b) {
        return a.y != b.y ? a.y < b.y : a.row < b.row;
    });
    std::vector<int32_t> order;
    order.reserve(cards.size());
    for (size_t first = 0; first < cards.size();) {
        // Distance is measured from the line's first card, not the previous one, so a slanting run
        // cannot chain into one line: at y 0, 8 and 16 the third card starts a new line.
        size_t end = first + 1;
        while (end < cards.size() && cards[end].y <= cards[first].y + kSameLine) ++end;
        std::sort(cards.begin() + static_cast<std::ptrdiff_t>(first), cards.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const ContactSheetPlacedCard& a, const ContactSheetPlacedCard& b) {
                      return a.x != b.x ? a.x < b.x : a.row < b.row;
                  });
        for (size_t i = first; i < end; ++i) order.push_back(cards[i].row);
        first = end;
    }
    return order;
}
