#include "codec/tag_tree.h"

#include <algorithm>
#include <climits>

bool PacketBitReader::ReadBit(int32_t& bit) {
    if (bitsLeft == 0) {
        if (position >= end) {
            overrun = true;
            return false;
        }
        current = data[position++];
        bitsLeft = previousWasFF ? 7 : 8;
        previousWasFF = current == 0xFF;
    }
    --bitsLeft;
    bit = (current >> bitsLeft) & 1;
    return true;
}

TagTree::TagTree(int32_t leafWidth, int32_t leafHeight) {
    int32_t width = std::max(leafWidth, 1);
    int32_t height = std::max(leafHeight, 1);
    std::size_t count = 0;
    for (int32_t level = 0; level < kMaxLevels; ++level) {
        levelWidths_.push_back(width);
        levelHeights_.push_back(height);
        levelFirst_.push_back(count);
        count += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (width == 1 && height == 1) break;
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    nodes_.assign(count, Node{INT32_MAX, 0});
}

std::size_t TagTree::NodeIndex(int32_t level, int32_t x, int32_t y) const {
    return levelFirst_[level] + static_cast<std::size_t>(y >> level) * levelWidths_[level] + (x >> level);
}

bool TagTree::Decode(PacketBitReader& reader, int32_t x, int32_t y, int32_t threshold) {
    if (x < 0 || y < 0 || x >= levelWidths_[0] || y >= levelHeights_[0]) return false;
    int32_t bound = 0;
    for (int32_t level = static_cast<int32_t>(levelWidths_.size()) - 1; level >= 0; --level) {
        Node& node = nodes_[NodeIndex(level, x, y)];
        // A node keeps what earlier reads learned: start from the higher bound.
        if (node.lowerBound < bound) {
            node.lowerBound = bound;
        } else {
            bound = node.lowerBound;
        }
        while (bound < threshold && bound < node.value) {
            int32_t bit = 0;
            if (!reader.ReadBit(bit)) return false;
            if (bit) {
                node.value = bound;
            } else {
                ++bound;
            }
        }
        node.lowerBound = bound;
    }
    return nodes_[NodeIndex(0, x, y)].value < threshold;
}
