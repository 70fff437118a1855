#pragma once
// JPEG 2000 tag trees (ISO/IEC 15444-1, B.10.2): the inclusion and zero
// bit-plane values of code-blocks, read from packet-header bits. Successive
// reads share the bounds stored in the nodes, as the standard requires.
#include <cstddef>
#include <cstdint>
#include <vector>

// Packet-header bits, most significant first; a byte after 0xFF carries only
// seven (bit stuffing).
struct PacketBitReader {
    const uint8_t* data = nullptr;
    std::size_t position = 0;
    std::size_t end = 0;
    uint8_t current = 0;
    int32_t bits_left = 0;
    bool previous_was_ff = false;
    bool overrun = false;  // a read went past `end`

    PacketBitReader(const uint8_t* bytes, std::size_t size) : data(bytes), end(size) {}

    // One bit into `bit`; false (and `overrun`) past the end.
    bool ReadBit(int32_t& bit);
};

class TagTree {
public:
    static constexpr int32_t kMaxLevels = 32;

    // A tree over a grid of leaves; a side below 1 counts as 1.
    TagTree(int32_t leaf_width, int32_t leaf_height);

    // True when the value of leaf (x, y) is below `threshold`. Reads bits only
    // as far as needed; false as well when the bits ran out (the reader's
    // `overrun` tells the two apart). A leaf outside the grid gives false.
    bool Decode(PacketBitReader& reader, int32_t x, int32_t y, int32_t threshold);

private:
    struct Node {
        int32_t value;
        int32_t lower_bound;
    };

    std::size_t NodeIndex(int32_t level, int32_t x, int32_t y) const;

    std::vector<int32_t> level_widths_;  // nodes per row, finest level first
    std::vector<int32_t> level_heights_;
    std::vector<std::size_t> level_first_;  // index of each level's first node
    std::vector<Node> nodes_;
};
