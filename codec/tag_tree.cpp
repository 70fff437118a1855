/*
 * Walks a tag tree from root to leaf, taking header bits only where the nodes do not yet settle
 * the question. The constructor lays all levels out in one array, and Decode carries a lower bound
 * down the path and stores it in each node, so later calls resume from there.
 */
#include "codec/tag_tree.h"

#include <algorithm>
#include <climits>

bool PacketBitReader::ReadBit(int32_t& bit) {
    if (bits_left == 0) {
        if (position >= end) {
            overrun = true;
            return false;
        }
        current = data[position++];
        // After 0xFF the top bit of the next byte is skipped, since the first shift is then 6.
        bits_left = previous_was_ff ? 7 : 8;
        previous_was_ff = current == 0xFF;
    }
    --bits_left;
    bit = (current >> bits_left) & 1;
    return true;
}

TagTree::TagTree(int32_t leaf_width, int32_t leaf_height) {
    int32_t width = std::max(leaf_width, 1);
    int32_t height = std::max(leaf_height, 1);
    std::size_t count = 0;
    for (int32_t level = 0; level < kMaxLevels; ++level) {
        level_widths_.push_back(width);
        level_heights_.push_back(height);
        level_first_.push_back(count);
        count += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (width == 1 && height == 1) break;
        // Rounding up gives an odd last column or row a parent: 5 by 3 leaves lead to 3 by 2, 2 by
        // 1 and 1 by 1, 24 nodes in all.
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    // INT32_MAX marks a value not read yet.
    nodes_.assign(count, Node{INT32_MAX, 0});
}

std::size_t TagTree::NodeIndex(int32_t level, int32_t x, int32_t y) const {
    return level_first_[level] + static_cast<std::size_t>(y >> level) * level_widths_[level] + (x >> level);
}

bool TagTree::Decode(PacketBitReader& reader, int32_t x, int32_t y, int32_t threshold) {
    if (x < 0 || y < 0 || x >= level_widths_[0] || y >= level_heights_[0]) return false;
    int32_t bound = 0;
    for (int32_t level = static_cast<int32_t>(level_widths_.size()) - 1; level >= 0; --level) {
        Node& node = nodes_[NodeIndex(level, x, y)];
        // A node keeps what earlier reads learned: start from the higher bound.
        if (node.lower_bound < bound) {
            node.lower_bound = bound;
        } else {
            bound = node.lower_bound;
        }
        // A 0 bit raises the bound and a 1 bit fixes the value there: from bound 0 with threshold
        // 3, the bits 0, 0, 1 give the value 2.
        while (bound < threshold && bound < node.value) {
            int32_t bit = 0;
            if (!reader.ReadBit(bit)) return false;
            if (bit) {
                node.value = bound;
            } else {
                ++bound;
            }
        }
        node.lower_bound = bound;
    }
    return nodes_[NodeIndex(0, x, y)].value < threshold;
}
