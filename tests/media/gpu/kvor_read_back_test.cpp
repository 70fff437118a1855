// Packed pictures decoded on the card into ring textures: the header read,
// the working memory a decode asks the ring to make room for, and the path
// turned off for good after three failures in a row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/gpu/kvor_read_back.h"

namespace kvor_read_back_test {

template <typename T>
void Put(std::vector<uint8_t>& blob, size_t at, T value) {
    std::memcpy(blob.data() + at, &value, sizeof(T));
}

// A packed picture's header as the decode threads write it: tiles of 64 x 64
// with four channels, a payload of 1000 bytes, 3 chunk records, 6 tiles and
// one block; the sections themselves are left zero.
std::vector<uint8_t> Blob(int32_t width, int32_t height, float scale = 1.0f) {
    std::vector<uint8_t> blob(128 + 1024 + 96 + 128 + 262152 + 16, 0);
    std::memcpy(blob.data(), "KVG1", 4);
    Put<int32_t>(blob, 4, width);
    Put<int32_t>(blob, 8, height);
    Put<int32_t>(blob, 16, 64);
    Put<int32_t>(blob, 20, 4);
    Put<float>(blob, 28, scale);
    Put<int64_t>(blob, 48, 1000);
    Put<int64_t>(blob, 64, 3);
    Put<int64_t>(blob, 80, 6);
    Put<int64_t>(blob, 96, 1);
    Put<int64_t>(blob, 120, static_cast<int64_t>(blob.size()));
    return blob;
}

TEST(KvorReadBack, TheHeaderAndTheWorkingMemoryOfADecode) {
    const std::vector<uint8_t> blob = Blob(200, 100, 0.5f);
    KvorBlobHeader header;
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), header));
    EXPECT_EQ(header.width, 200);
    EXPECT_EQ(header.tile_side, 64);
    EXPECT_EQ(header.channels, 4);
    EXPECT_FLOAT_EQ(header.scale, 0.5f);
    EXPECT_EQ(header.payload_bytes, 1000u);
    EXPECT_EQ(header.chunk_records, 3u);
    EXPECT_EQ(header.tile_count, 6u);
    EXPECT_EQ(header.block_count, 1u);
    EXPECT_FALSE(ParseKvorGpuBlob(blob.data(), blob.size() - 16, header)) << "cut short";
    EXPECT_FALSE(ParseKvorGpuBlob(blob.data(), 64, header));

    // Tiles of 64 x 4 x 64 = 16384 bytes; a 1 MiB limit lets min(6, 16, 64) = 6 be in flight.
    const uint64_t inputs = (262152 + 262152 / 8) + (120 + 15) + 108 + (1000 + 125);
    EXPECT_EQ(KvorDecodeWorkingBytes(header, 1 << 20), 3 * inputs + 8 * (16384 * 6 + 2 * (200 * 100 + 514)));
    EXPECT_EQ(KvorDecodeWorkingBytes(header, 1000), 3 * inputs + 8 * (2 * (200 * 100 + 514))) << "no tile fits";
}

TEST(KvorReadBack, ThreeFailuresInARowTurnThePathOffAndAskForTheRingsBack) {
    ResetKvorReadBackForTest();
    std::vector<uint64_t> room_asked;
    bool decodes = true;
    KvorReadBackHooks hooks;
    hooks.ready = [] { return true; };
    hooks.resident_bytes = [] { return uint64_t{0}; };
    hooks.make_room = [&](uint64_t bytes) { room_asked.push_back(bytes); };
    hooks.decode_into = [&](const uint8_t*, uint64_t, const KvorBlobHeader&, uint32_t, int32_t, int32_t,
                            std::string& error) {
        if (!decodes) error = "shader failed";
        return decodes;
    };
    SetKvorReadBackHooks(hooks);
    const std::vector<uint8_t> blob = Blob(200, 100, 0.5f);

    EXPECT_TRUE(GpuKvorReadBack(blob.data(), blob.size(), 7, 100, 50)) << "the picture's own scale halves it";
    ASSERT_EQ(room_asked.size(), 1u);
    EXPECT_TRUE(GpuKvorReadBack(blob.data(), blob.size(), 7, 100, 50));
    EXPECT_EQ(room_asked.size(), 1u) << "room is asked only for a larger decode than before";

    EXPECT_FALSE(GpuKvorReadBack(blob.data(), blob.size(), 7, 200, 100));
    EXPECT_EQ(KvorReadBackState().error, "texture size differs from the decoded frame");
    decodes = false;
    EXPECT_FALSE(GpuKvorReadBack(blob.data(), blob.size(), 7, 100, 50));
    EXPECT_FALSE(KvorReadBackState().switched_off);
    EXPECT_FALSE(GpuKvorReadBack(blob.data(), 10, 7, 100, 50));
    const KvorReadBackFigures off = KvorReadBackState();
    EXPECT_TRUE(off.switched_off);
    EXPECT_EQ(off.status, "three GPU decode failures in a row (a packed frame did not read back): the CPU decodes "
                          "from now on");
    EXPECT_TRUE(TakeKvorReadBackReset());
    EXPECT_FALSE(TakeKvorReadBackReset());
    decodes = true;
    EXPECT_FALSE(GpuKvorReadBack(blob.data(), blob.size(), 7, 100, 50)) << "off for good";
    EXPECT_EQ(KvorReadBackState().successes, 2u);
    ResetKvorReadBackForTest();
}

}  // namespace kvor_read_back_test
