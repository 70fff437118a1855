#include "codec/tag_tree.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PacketBitReader, ReadsMostSignificantBitFirstAndSevenBitsAfterFF) {
    const uint8_t bytes[] = {0xFF, 0x40};
    PacketBitReader reader(bytes, sizeof(bytes));
    std::vector<int32_t> bits;
    int32_t bit = 0;
    while (reader.ReadBit(bit)) bits.push_back(bit);
    // 0xFF gives eight ones; the stuffed byte 0x40 gives only its low seven bits: 1000000.
    const std::vector<int32_t> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bits, expected);
    EXPECT_TRUE(reader.overrun);
}

TEST(TagTree, ARisingThresholdContinuesFromTheStoredBound) {
    const uint8_t bytes[] = {0x10};  // bits 0 0 | 0 1: value 3, read in two steps
    PacketBitReader reader(bytes, sizeof(bytes));
    TagTree tree(1, 1);
    EXPECT_FALSE(tree.Decode(reader, 0, 0, 2));
    EXPECT_EQ(reader.bitsLeft, 6);
    EXPECT_EQ(tree.LeafValue(0, 0), INT32_MAX);
    EXPECT_TRUE(tree.Decode(reader, 0, 0, 5));
    EXPECT_EQ(reader.bitsLeft, 4);  // two more bits, not four
    EXPECT_EQ(tree.LeafValue(0, 0), 3);
    EXPECT_TRUE(tree.Decode(reader, 0, 0, 5));  // known now: no bit read
    EXPECT_EQ(reader.bitsLeft, 4);
}

TEST(TagTree, LeavesShareTheirParentsBits) {
    // Leaves 1 3 / 2 0 under one root (value 0), read in the order
    // (0,0) (1,0) (1,1) (0,1): root 1, leaf 01, leaf 0001, leaf 1, leaf 001.
    const uint8_t bytes[] = {0xA3, 0x20};
    PacketBitReader reader(bytes, sizeof(bytes));
    TagTree tree(2, 2);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        EXPECT_TRUE(tree.Decode(reader, x, y, 10)) << x << "," << y;
    }
    EXPECT_EQ(tree.LeafValue(0, 0), 1);
    EXPECT_EQ(tree.LeafValue(1, 0), 3);
    EXPECT_EQ(tree.LeafValue(1, 1), 0);
    EXPECT_EQ(tree.LeafValue(0, 1), 2);
    EXPECT_FALSE(reader.overrun);
}

TEST(TagTree, RunningOutOfBitsFailsTheDecode) {
    const uint8_t bytes[] = {0x00};
    PacketBitReader reader(bytes, sizeof(bytes));
    TagTree tree(3, 1);
    EXPECT_FALSE(tree.Decode(reader, 2, 0, 20));
    EXPECT_TRUE(reader.overrun);
    EXPECT_FALSE(tree.Decode(reader, 5, 0, 1));  // outside the grid
}

}  // namespace
