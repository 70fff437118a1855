#include "codec/tag_tree.h"

#include <cstddef>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The value a leaf holds, asked of Decode with rising thresholds: once the
// value is known, the asking reads no bit.
int32_t KnownValue(TagTree& tree, PacketBitReader& reader, int32_t x, int32_t y) {
    const std::pair<std::size_t, int32_t> before{reader.position, reader.bits_left};
    int32_t value = 0;
    while (value < 64 && !tree.Decode(reader, x, y, value + 1)) ++value;
    EXPECT_EQ((std::pair<std::size_t, int32_t>{reader.position, reader.bits_left}), before) << x << "," << y;
    return value;
}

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
    EXPECT_EQ(reader.bits_left, 6);
    EXPECT_TRUE(tree.Decode(reader, 0, 0, 5));
    EXPECT_EQ(reader.bits_left, 4);                // two more bits, not four
    EXPECT_EQ(KnownValue(tree, reader, 0, 0), 3);  // known now: no bit read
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
    EXPECT_EQ(KnownValue(tree, reader, 0, 0), 1);
    EXPECT_EQ(KnownValue(tree, reader, 1, 0), 3);
    EXPECT_EQ(KnownValue(tree, reader, 1, 1), 0);
    EXPECT_EQ(KnownValue(tree, reader, 0, 1), 2);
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
