#pragma once
// Remembered colour transforms of 8-bit RGB pixels: the 16,777,216 colours
// fall into 262,144 cells of 4 x 4 x 4 colours, and a cell gets storage only
// when one of its colours is first needed, within a budget of cells. This is
// the room rule such a cache asks before it stores a batch; callers hold
// their own lock around it.
#include <algorithm>
#include <cstdint>
#include <vector>

// Whether the cells `colours` need, beyond those `has_storage(cell)` says
// hold storage already, fit in `budget` next to the `in_use` cells: each
// needed cell counts once. Every cache of colour cells asks this before it
// stores a batch of new colours.
template <typename HasStorage>
bool ColourCellsHaveRoom(const std::vector<uint32_t>& colours, HasStorage has_storage, int64_t in_use, int64_t budget) {
    std::vector<int32_t> needed;
    for (const uint32_t colour : colours) {
        const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        const auto cell = static_cast<int32_t>((r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2));
        if (!has_storage(cell)) needed.push_back(cell);
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    return static_cast<int64_t>(needed.size()) + in_use <= budget;
}
