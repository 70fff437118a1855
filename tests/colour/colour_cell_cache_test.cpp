// The colour cell cache's room check: only cells without storage count, each
// once, against the budget.
#include "colour/colour_cell_cache.h"

#include <gtest/gtest.h>

#include <vector>

// A cell number joins the top six bits of each channel, red highest, so one step of 4 in red moves
// 64 * 64 = 4096 cells, in green 64 and in blue 1. The place inside the cell joins the low two
// bits the same way: 0x030201 gives 57.
TEST(ColourCellCache, CellsAndPlacesFollowTheTopSixBitsAndTheLowTwo) {
    EXPECT_EQ(ColourCellCache::CellOf(0x000000), 0);
    EXPECT_EQ(ColourCellCache::CellOf(0xFFFFFF), kColourCellCount - 1);
    EXPECT_EQ(ColourCellCache::CellOf(0x040000), 4096);
    EXPECT_EQ(ColourCellCache::CellOf(0x000400), 64);
    EXPECT_EQ(ColourCellCache::CellOf(0x000004), 1);
    EXPECT_EQ(ColourCellCache::PlaceInCell(0x030201), 3 * 16 + 2 * 4 + 1);
    EXPECT_EQ(ColourCellCache::PlaceInCell(0xFFFFFF), kColoursPerCell - 1);
}

TEST(ColourCellCache, RoomCountsOnlyNewCellsEachOnce) {
    ColourCellCache cache;
    cache.cell_budget = 10;
    cache.cells_in_use = 9;
    EXPECT_TRUE(cache.HasRoomFor({})) << "nothing new";
    std::vector<uint32_t> one_cell;
    // Values 0 to 3 leave the top six bits of each channel at zero, so all 64 colours fall in cell
    // 0.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t g = 0; g < 4; ++g)
            for (uint32_t b = 0; b < 4; ++b) one_cell.push_back(r << 16 | g << 8 | b);
    EXPECT_TRUE(cache.HasRoomFor(one_cell)) << "64 colours of one cell are one cell";
    EXPECT_FALSE(cache.HasRoomFor({0x000000, 0x000004})) << "two new cells, one place left";

    // Colours 5 and 6 share cell 1 with colour 4, so just cell 0 is new and 9 + 1 fits the budget
    // of 10.
    cache.cells[ColourCellCache::CellOf(0x000004)] = std::make_unique<ColourCellStorage>();
    EXPECT_TRUE(cache.HasRoomFor({0x000000, 0x000005, 0x000006})) << "a cell with storage needs no room";
    cache.cells_in_use = 10;
    EXPECT_TRUE(cache.HasRoomFor({0x000005})) << "all in cells with storage: room while in use <= budget";
    EXPECT_FALSE(cache.HasRoomFor({0x000000}));
    cache.cells_in_use = 11;
    EXPECT_FALSE(cache.HasRoomFor({})) << "over the budget already";
}
