#pragma once
// The 3 by 3 position picker of the viewer watermark, shared by its popover
// and its full controls.
#include <array>
#include <cstdint>

#include "model/item_rect.h"

// "Top Left" ... "Bottom Right", row by row from the top left; "" outside 0..8.
const char* WatermarkCellLabel(int32_t cell);

// The picker at the cursor, `selected` filled (-1 for none): the clicked cell
// or -1; the cells' rectangles go to `rects` when given.
int32_t DrawWatermarkCellPicker(const char* id, int32_t selected, float scale, std::array<ItemRect, 9>* rects);
