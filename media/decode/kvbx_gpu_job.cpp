/*
 * Lays out one layer's tables, the job's options and the file path in a single byte buffer behind
 * a 128-byte header. Every section's offset is computed first, so the buffer is sized once and
 * each section is then copied straight to its place. The header records where each section starts
 * and its length or count, which lets a reader find them without repeating the arithmetic.
 */
#include "media/decode/kvbx_gpu_job.h"

#include <algorithm>
#include <cstring>

namespace {

// Adding 15 and clearing the low four bits gives the next multiple of 16: 129 becomes 144, while
// 128 stays 128.
uint64_t RoundUp16(uint64_t value) { return (value + 15) & ~uint64_t{15}; }

template <typename T>
void Put(std::vector<uint8_t>& buffer, uint64_t offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof(T));  // little-endian hosts only, as the card's blob is
}

// Copies at most kKvbxGpuBlockWords words, so a long table cannot run into the data behind it; a
// short one keeps the buffer's zeros for the rest.
void PutWords(std::vector<uint8_t>& buffer, uint64_t offset, const std::vector<uint32_t>& words) {
    const size_t count = std::min<size_t>(words.size(), kKvbxGpuBlockWords);
    if (count != 0) std::memcpy(buffer.data() + offset, words.data(), count * 4);
}

}  // namespace

uint64_t PackKvbxGpuJob(const KvbxGpuLayout& layout, const std::string& file, int32_t layer, bool withAlpha,
                        float scale, std::vector<uint8_t>& buffer) {
    const uint64_t bytesAt = 128;
    // With 20 bytes, 1 entry and 3 records, entries start at RoundUp16(148) = 160, records at 192
    // and blocks at RoundUp16(252) = 256. Entries are 32 bytes each, so the records behind them
    // need no rounding.
    const uint64_t entriesAt = RoundUp16(bytesAt + layout.bytes.size());
    const uint64_t recordsAt = entriesAt + 32 * uint64_t{layout.entries.size()};
    const uint64_t blocksAt = RoundUp16(recordsAt + 20 * uint64_t{layout.records.size()});
    const uint64_t pathAt = RoundUp16(blocksAt + kKvbxGpuBlockBytes * layout.blocks.size());
    const uint64_t total = RoundUp16(pathAt + file.size());
    // Clears whatever the buffer held before, so the padding between sections and the unused
    // header bytes 36 to 39 are zero.
    buffer.assign(total, 0);

    std::memcpy(buffer.data(), "KVG1", 4);
    Put<int32_t>(buffer, 4, layout.width);
    Put<int32_t>(buffer, 8, layout.height);
    Put<int32_t>(buffer, 12, layout.values[0]);
    Put<int32_t>(buffer, 16, layout.values[1]);
    Put<int32_t>(buffer, 20, layout.values[2]);
    Put<uint32_t>(buffer, 24, withAlpha ? 1 : 0);
    // A scale of 0 or less, of 1 or more, or not a number is stored as 1.
    Put<float>(buffer, 28, scale > 0.0f && scale < 1.0f ? scale : 1.0f);
    Put<int32_t>(buffer, 32, layer);
    Put<int64_t>(buffer, 40, static_cast<int64_t>(bytesAt));
    Put<int64_t>(buffer, 48, static_cast<int64_t>(layout.bytes.size()));
    Put<int64_t>(buffer, 56, static_cast<int64_t>(entriesAt));
    Put<int64_t>(buffer, 64, static_cast<int64_t>(layout.entries.size()));
    Put<int64_t>(buffer, 72, static_cast<int64_t>(recordsAt));
    Put<int64_t>(buffer, 80, static_cast<int64_t>(layout.records.size()));
    Put<int64_t>(buffer, 88, static_cast<int64_t>(blocksAt));
    Put<int64_t>(buffer, 96, static_cast<int64_t>(layout.blocks.size()));
    Put<int64_t>(buffer, 104, static_cast<int64_t>(pathAt));
    Put<int64_t>(buffer, 112, static_cast<int64_t>(file.size()));
    Put<int64_t>(buffer, 120, static_cast<int64_t>(total));

    if (!layout.bytes.empty()) std::memcpy(buffer.data() + bytesAt, layout.bytes.data(), layout.bytes.size());
    for (size_t i = 0; i < layout.entries.size(); ++i)
        std::memcpy(buffer.data() + entriesAt + 32 * i, layout.entries[i].data(), 32);
    for (size_t i = 0; i < layout.records.size(); ++i)
        std::memcpy(buffer.data() + recordsAt + 20 * i, layout.records[i].data(), 20);
    // A block is two tables of 32768 * 4 = 131072 bytes, then an 8-byte value at 262144, which
    // makes 262152 bytes. Blocks follow one another without padding.
    for (size_t i = 0; i < layout.blocks.size(); ++i) {
        const uint64_t at = blocksAt + kKvbxGpuBlockBytes * i;
        PutWords(buffer, at, layout.blocks[i].first);
        PutWords(buffer, at + 131072, layout.blocks[i].second);
        Put<uint64_t>(buffer, at + 262144, layout.blocks[i].value);
    }
    // The path has no terminator of its own; its length is the header field at 112.
    if (!file.empty()) std::memcpy(buffer.data() + pathAt, file.data(), file.size());
    return total;
}
