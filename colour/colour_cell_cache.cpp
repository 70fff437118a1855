#include "colour/colour_cell_cache.h"

#include <algorithm>

int32_t ColourCellCache::CellOf(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return static_cast<int32_t>((r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2));
}

int32_t ColourCellCache::PlaceInCell(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return static_cast<int32_t>((r & 3) * 16 + (g & 3) * 4 + (b & 3));
}

bool ColourCellCache::HasRoomFor(const std::vector<uint32_t>& colours) const {
    std::vector<int32_t> needed;
    for (const uint32_t colour : colours) {
        const int32_t cell = CellOf(colour);
        if (!cells[static_cast<size_t>(cell)]) needed.push_back(cell);
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    return static_cast<int64_t>(needed.size()) + cells_in_use <= static_cast<int64_t>(cell_budget);
}
