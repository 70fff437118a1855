#pragma once
// Remembered colour transforms of 8-bit RGB pixels: the 16,777,216 colours
// fall into 262,144 cells of 4 x 4 x 4 colours, and a cell gets storage only
// when one of its colours is first needed, within a budget of cells.
// Not thread-safe: callers hold their own lock around every use.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int32_t kColourCellCount = 262144;
inline constexpr int32_t kColoursPerCell = 64;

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

// One cell's transformed colours, red, green and blue per colour.
struct ColourCellStorage {
    std::array<float, kColoursPerCell * 3> rgb{};
};

struct ColourCellCache {
    int32_t cell_budget = 0;
    int32_t cells_in_use = 0;
    std::vector<std::unique_ptr<ColourCellStorage>> cells = std::vector<std::unique_ptr<ColourCellStorage>>(kColourCellCount);

    // The cell of colour 0x00RRGGBB, and the colour's place inside it.
    static int32_t CellOf(uint32_t colour);
    static int32_t PlaceInCell(uint32_t colour);

    // Whether the cells these colours need, beyond those that already have
    // storage, still fit in the budget (each cell counted once).
    bool HasRoomFor(const std::vector<uint32_t>& colours) const;
};
