/*
 * Splits an 8-bit RGB colour by channel: the upper six bits pick its cell, the lower two its place
 * among the cell's 64.
 */
#include "colour/colour_cell_cache.h"

int32_t ColourCellCache::CellOf(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return static_cast<int32_t>((r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2));
}

// 0x050607 lies in cell 4096 + 64 + 1 = 4161, at place 16 + 8 + 3 = 27.
int32_t ColourCellCache::PlaceInCell(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return static_cast<int32_t>((r & 3) * 16 + (g & 3) * 4 + (b & 3));
}

bool ColourCellCache::HasRoomFor(const std::vector<uint32_t>& colours) const {
    return ColourCellsHaveRoom(colours, [this](int32_t cell) { return cells[static_cast<size_t>(cell)] != nullptr; },
                               cells_in_use, cell_budget);
}
