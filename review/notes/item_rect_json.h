#pragma once
// Rectangles in automation reports: [left, top, right, bottom] in the main
// window's pixels, or null when the item was not drawn.
#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

nlohmann::json ItemRectJson(const ItemRect& rect);
