#pragma once
// Remembered colour transforms of 8-bit RGB pixels: the 16,777,216 colours
// fall into 262,144 cells of 4 x 4 x 4 colours, and a cell gets storage only
// when one of its colours is first needed, within a budget of cells.
// Not thread-safe: callers hold their own lock around every use.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int32_t kColourCellCount = 262144;
inline constexpr int32_t kColoursPerCell = 64;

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
