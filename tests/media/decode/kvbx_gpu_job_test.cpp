// The blob a decode thread hands the card for a ".kvbx" picture: every
// section where its header says, on 16-byte boundaries, long word lists cut.
#include <gtest/gtest.h>

#include <cstring>

#include "media/decode/kvbx_gpu_job.h"

namespace {

// Copies the bytes out because a blob offset need not suit the type's alignment. The caller has to
// keep offset plus the size of T inside the blob.
template <typename T>
T At(const std::vector<uint8_t>& blob, uint64_t offset) {
    T value;
    std::memcpy(&value, blob.data() + offset, sizeof(T));
    return value;
}

TEST(KvbxGpuJob, SectionsLieWhereTheHeaderSays) {
    KvbxGpuLayout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.values = {7, 64, 3};
    // The bytes start at 128 and end at 131, so the next section begins at the following multiple
    // of 16, 144.
    layout.bytes = {1, 2, 3};
    layout.entries.resize(2);
    // The last byte of the last entry: entries are 32 bytes, so it lies at 63 in its section.
    // Records are 20 bytes, which puts the one marked below at 59.
    layout.entries[1][31] = 0xAB;
    layout.records.resize(3);
    layout.records[2][19] = 0xCD;
    layout.blocks.resize(1);
    layout.blocks[0].first.assign(kKvbxGpuBlockWords + 5, 0x11111111u);  // cut to 32768 words
    layout.blocks[0].second = {0x22222222u};
    layout.blocks[0].value = 0x0102030405060708ull;
    std::vector<uint8_t> blob;
    const uint64_t size = PackKvbxGpuJob(layout, "/shots/a.kvbx", 2, true, 0.25f, blob);

    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "KVG1");
    EXPECT_EQ(At<int32_t>(blob, 16), 64);
    EXPECT_EQ(At<uint32_t>(blob, 24), 1u);
    EXPECT_EQ(At<float>(blob, 28), 0.25f);
    EXPECT_EQ(At<int32_t>(blob, 32), 2);
    EXPECT_EQ(At<int64_t>(blob, 40), 128);
    const int64_t entries = At<int64_t>(blob, 56);
    const int64_t records = At<int64_t>(blob, 72);
    const int64_t blocks = At<int64_t>(blob, 88);
    const int64_t path = At<int64_t>(blob, 104);
    EXPECT_EQ(entries, 144);
    EXPECT_EQ(records, 144 + 64);
    EXPECT_EQ(blocks, 272);  // 208 + 60 rounded up to 16
    // A block holds two lists of 32768 four-byte words, 262144 bytes, then the 8-byte value;
    // 262152 rounds up to 262160.
    EXPECT_EQ(path, blocks + 262160);
    EXPECT_EQ(At<int64_t>(blob, 120), static_cast<int64_t>(size));
    EXPECT_EQ(size % 16, 0u);
    EXPECT_EQ(blob.size(), size);
    EXPECT_EQ(blob[130], 3);
    EXPECT_EQ(blob[entries + 63], 0xAB);
    EXPECT_EQ(blob[records + 59], 0xCD);
    // The last word kept of the first list. The five words beyond the limit must not spill into
    // the second list, which starts 4 bytes later and is filled up with zeros.
    EXPECT_EQ(At<uint32_t>(blob, blocks + 131068), 0x11111111u);
    EXPECT_EQ(At<uint32_t>(blob, blocks + 131072), 0x22222222u);
    EXPECT_EQ(At<uint32_t>(blob, blocks + 131076), 0u);
    EXPECT_EQ(At<uint64_t>(blob, blocks + 262144), 0x0102030405060708ull);
    EXPECT_EQ(std::string(blob.begin() + path, blob.begin() + path + At<int64_t>(blob, 112)), "/shots/a.kvbx");

    // No entries in section 2: sections 2 and 3 start together; a scale of 1 or more is 1.
    KvbxGpuLayout empty;
    empty.records.resize(1);
    // Packs into the blob already used above, so old content and size have to be replaced.
    ASSERT_GT(PackKvbxGpuJob(empty, "x", 0, false, 2.0f, blob), 0u);
    EXPECT_EQ(At<int64_t>(blob, 56), At<int64_t>(blob, 72));
    EXPECT_EQ(At<float>(blob, 28), 1.0f);
}

}  // namespace
