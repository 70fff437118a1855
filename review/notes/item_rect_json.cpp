/*
 * Checks the drawn flag first, so corners of undrawn items go unreported.
 */
#include "review/notes/item_rect_json.h"

#include <nlohmann/json.hpp>

nlohmann::json ItemRectJson(const ItemRect& rect) {
    if (!rect.drawn) return nullptr;
    return nlohmann::json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y});
}
