/*
 * Exercises BC6H coding on single 4 x 4 blocks, on whole pictures and on byte chunks that report
 * status codes. The levels are held against each other: a picture's blocks must equal tiles
 * encoded one by one, and a chunk's payload must equal the picture's blocks. Strides in the block
 * calls count halves, not bytes, so a tightly packed tile of 3 channels has a stride of 12.
 * Outputs are often filled with a marker value first, which shows whether a call wrote to them.
 */
#include "codec/kvor_bc6h.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "codec/kvor_half.h"

namespace {

using kvor::kvorFloatToHalf;

std::vector<uint16_t> FilledTile(uint16_t channels, uint16_t value) {
    // The 16 pixels of one block, with the value in each channel, the fourth included.
    return std::vector<uint16_t>(16u * channels, value);
}

bool AllZero(const KvorBC6HBlock& block) {
    for (uint8_t byte : block.bytes) {
        if (byte != 0) return false;
    }
    return true;
}

// A picture with ramps, flat patches, bright spots and noise, in half floats.
std::vector<uint16_t> TestPicture(uint32_t width, uint32_t height, uint16_t channels, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    std::vector<uint16_t> pixels(static_cast<std::size_t>(width) * height * channels);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / width, fy = static_cast<float>(y) / height;
            float rgb[3] = {fx * 2.0f, fy, 0.25f + 0.5f * fx * fy};
            // One in five of the 8-pixel squares is a flat grey. The bright red spots come after
            // it, so they also land inside flat squares; pixel (0, 0) is one.
            if ((x / 8 + y / 8) % 5 == 0) rgb[0] = rgb[1] = rgb[2] = 0.18f;
            if ((x * 7 + y * 3) % 97 == 0) rgb[0] = 800.0f;
            // The noise lies in every third band of 16 columns, starting at x = 32. A picture 32
            // pixels wide or less has none, and the seed then changes nothing.
            if ((x / 16) % 3 == 2) {
                for (float& v : rgb) v *= 0.5f + noise(random);
            }
            uint16_t* out = pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
            for (int c = 0; c < 3; ++c) out[c] = kvorFloatToHalf(rgb[c]);
            if (channels == 4) out[3] = kvorFloatToHalf(0.5f);
        }
    }
    return pixels;
}

}  // namespace

// Tiles that condition to black give the all-zero block; tiles at or above
// the largest half give it back everywhere.
TEST(KvorBC6H, ConditionedTilesEncodeToTheirLimits) {
    struct Case {
        const char* name;
        uint16_t value;
        bool zeroBlock;
        uint16_t decoded;
    };
    // NaN (0x7E00) goes to black together with the negative values, while infinity (0x7C00) comes
    // down to 0x7BFF, the largest finite half, 65504.
    const Case cases[] = {
        {"zeros", 0x0000, true, 0x0000},     {"negative", kvorFloatToHalf(-3.0f), true, 0x0000},
        {"NaN", 0x7E00, true, 0x0000},       {"negative zero", 0x8000, true, 0x0000},
        {"infinity", 0x7C00, false, 0x7BFF}, {"largest half", 0x7BFF, false, 0x7BFF},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> tile = FilledTile(3, c.value);
        KvorBC6HBlock block;
        kvor::encodeBC6HBlock(tile.data(), 3, 12, block);
        EXPECT_EQ(c.zeroBlock, AllZero(block)) << c.name;
        // The marker differs from both expected results, so a sample the decoder failed to write
        // shows up.
        std::vector<uint16_t> decoded(48, 0x1234);
        kvor::decodeBC6HBlock(block, decoded.data(), 3, 12);
        EXPECT_EQ(std::vector<uint16_t>(48, c.decoded), decoded) << c.name;
    }
}

// The fourth channel never reaches the block, and comes back as 1.0.
TEST(KvorBC6H, AlphaIsIgnoredAndRestored) {
    std::vector<uint16_t> tile = FilledTile(4, kvorFloatToHalf(0.5f));
    KvorBC6HBlock first, second;
    kvor::encodeBC6HBlock(tile.data(), 4, 16, first);
    // Only alpha changes between the two encodings, to bit patterns from 0 to 15000, so equal
    // blocks prove that it was not read into them.
    for (int p = 0; p < 16; ++p) tile[p * 4 + 3] = static_cast<uint16_t>(p * 1000);
    kvor::encodeBC6HBlock(tile.data(), 4, 16, second);
    EXPECT_EQ(0, std::memcmp(first.bytes, second.bytes, 16));
    std::vector<uint16_t> decoded(64);
    kvor::decodeBC6HBlock(first, decoded.data(), 4, 16);
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(0x3C00, decoded[p * 4 + 3]);
        EXPECT_EQ(kvorFloatToHalf(0.5f), decoded[p * 4]);  // a flat tile is exact
    }
}

// Bad arguments leave outputs untouched or give the black block.
TEST(KvorBC6H, BadArgumentsAreRefusedWithoutWrites) {
    KvorBC6HBlock block;
    // The fill is not zero, so an all-zero block shows that the refused call cleared it.
    std::memset(block.bytes, 0x5A, 16);
    // The tile really has 5 channels and its stride of 20 fits, which leaves the channel count as
    // the reason for the refusal.
    const std::vector<uint16_t> tile = FilledTile(5, kvorFloatToHalf(2.0f));
    kvor::encodeBC6HBlock(tile.data(), 5, 20, block);
    EXPECT_TRUE(AllZero(block));
    kvor::encodeBC6HBlock(nullptr, 3, 12, block);
    EXPECT_TRUE(AllZero(block));

    // The decoder now gets a valid block, so the refusals below come from the channel count alone.
    kvor::encodeBC6HBlock(FilledTile(3, kvorFloatToHalf(2.0f)).data(), 3, 12, block);
    for (uint16_t channels : {2, 5}) {
        // 80 halves hold 16 pixels of 5 channels, enough for either count.
        std::vector<uint16_t> out(80, 0x1111);
        kvor::decodeBC6HBlock(block, out.data(), channels, 20);
        EXPECT_EQ(std::vector<uint16_t>(80, 0x1111), out) << channels;
    }
    std::vector<KvorBC6HBlock> blocks(3, block);  // an 8 x 8 picture needs 4
    std::vector<uint16_t> image(8 * 8 * 3, 0x1111);
    kvor::decompressBC6HToImage({blocks.data(), blocks.size()}, 8, 8, 3, image.data());
    // The three blocks that are there must not be decoded either: the count is checked before the
    // first write.
    EXPECT_EQ(std::vector<uint16_t>(8 * 8 * 3, 0x1111), image);

    // Starts with two blocks, so an empty result shows that a refused call also drops what the
    // vector held before.
    std::vector<KvorBC6HBlock> made(2, block);
    kvor::compressImageToBC6H(nullptr, 8, 8, 3, made);
    EXPECT_TRUE(made.empty());
    kvor::compressImageToBC6H(image.data(), 8, 8, 2, made);
    EXPECT_TRUE(made.empty());
}

// A reserved mode decodes to black, with alpha 1.0.
TEST(KvorBC6H, ReservedModesDecodeToBlack) {
    for (uint8_t mode : {0x13, 0x17, 0x1B, 0x1F}) {
        KvorBC6HBlock block;
        std::memset(block.bytes, 0xFF, 16);
        // Puts the mode in the low 5 bits and leaves the other bits set: 0x13 gives 0xF3. With the
        // fields full of ones, black can only come from the mode.
        block.bytes[0] = static_cast<uint8_t>(0xE0 | mode);
        std::vector<uint16_t> out(64, 0x1111);
        kvor::decodeBC6HBlock(block, out.data(), 4, 16);
        for (int p = 0; p < 16; ++p) {
            EXPECT_EQ(0, out[p * 4]);
            EXPECT_EQ(0, out[p * 4 + 2]);
            EXPECT_EQ(0x3C00, out[p * 4 + 3]);
        }
    }
}

// A 5 x 3 picture: 2 x 1 blocks; the right block repeats column 4 and row 2,
// and decoding writes only the picture's 15 pixels.
TEST(KvorBC6H, EdgeTilesRepeatTheLastColumnAndRow) {
    std::vector<uint16_t> picture(5 * 3 * 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Each column and row has its own value, so repeating the wrong one would change the
            // block. The last pixel, x = 4 and y = 2, has v = 1.0 and channels of about 1, 2 and
            // 3.
            const float v = 0.1f + 0.2f * x + 0.05f * y;
            for (int c = 0; c < 3; ++c) picture[(y * 5 + x) * 3 + c] = kvorFloatToHalf(v * (c + 1));
        }
    }
    std::vector<KvorBC6HBlock> blocks;
    kvor::compressImageToBC6H(picture.data(), 5, 3, 3, blocks);
    ASSERT_EQ(2u, blocks.size());

    // The right tile padded by hand: column 4 in all four columns, and rows 0, 1, 2 and 2.
    std::vector<uint16_t> staged(16 * 3);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 3; ++c) staged[(y * 4 + x) * 3 + c] = picture[(std::min(y, 2) * 5 + 4) * 3 + c];
        }
    }
    KvorBC6HBlock right;
    kvor::encodeBC6HBlock(staged.data(), 3, 12, right);
    EXPECT_EQ(0, std::memcmp(right.bytes, blocks[1].bytes, 16));

    // Six halves beyond the picture's 45 act as a guard against writing past its end.
    std::vector<uint16_t> image(5 * 3 * 3 + 6, 0x7777);
    kvor::decompressBC6HToImage({blocks.data(), blocks.size()}, 5, 3, 3, image.data());
    for (std::size_t i = 45; i < image.size(); ++i) EXPECT_EQ(0x7777, image[i]);
    for (int b = 0; b < 2; ++b) {
        std::vector<uint16_t> tile(16 * 3);
        kvor::decodeBC6HBlock(blocks[b], tile.data(), 3, 12);
        for (int y = 0; y < 3; ++y) {
            // The second block covers only x = 4; its other three columns are padding and have no
            // place in the picture.
            for (int x = b * 4; x < std::min(5, b * 4 + 4); ++x) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(tile[(y * 4 + x - b * 4) * 3 + c], image[(y * 5 + x) * 3 + c]) << x << "," << y;
                }
            }
        }
    }
}

TEST(KvorBC6H, ChunkArgumentsAndRoundTrip) {
    const std::vector<uint16_t> picture = TestPicture(16, 8, 4, 7);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(picture.data());
    const std::size_t size = picture.size() * 2;
    std::vector<uint8_t> payload;
    // Width 6 is not a multiple of 4, 2 channels are not supported, and the third call is one byte
    // short of the picture's 1024. All three count as bad arguments, -10.
    EXPECT_EQ(-10, encodeBC6HChunk(bytes, size, payload, 6, 8, 4));
    EXPECT_EQ(-10, encodeBC6HChunk(bytes, size, payload, 16, 8, 2));
    EXPECT_EQ(-10, encodeBC6HChunk(bytes, size - 1, payload, 16, 8, 4));
    ASSERT_EQ(0, encodeBC6HChunk(bytes, size, payload, 16, 8, 4));
    // 16 x 8 pixels make 4 x 2 blocks of 16 bytes, so 128 bytes.
    ASSERT_EQ(8u * 16u, payload.size());

    std::vector<uint8_t> out(size, 0xEE);
    // The decoder tells its refusals apart: -10 for a height that is no multiple of 4, -6 for a
    // payload that is too short and -9 for an output that is too small. The marker check after
    // them shows that none wrote anything.
    EXPECT_EQ(-10, decodeBC6HChunk(payload.data(), payload.size(), out.data(), out.size(), 16, 6, 4));
    EXPECT_EQ(-6, decodeBC6HChunk(payload.data(), payload.size() - 1, out.data(), out.size(), 16, 8, 4));
    EXPECT_EQ(-9, decodeBC6HChunk(payload.data(), payload.size(), out.data(), out.size() - 1, 16, 8, 4));
    EXPECT_EQ(std::vector<uint8_t>(size, 0xEE), out);
    ASSERT_EQ(0, decodeBC6HChunk(payload.data(), payload.size(), out.data(), out.size(), 16, 8, 4));

    // The chunk holds the same blocks as the picture functions make.
    std::vector<KvorBC6HBlock> blocks;
    kvor::compressImageToBC6H(picture.data(), 16, 8, 4, blocks);
    ASSERT_EQ(8u, blocks.size());
    EXPECT_EQ(0, std::memcmp(blocks.data(), payload.data(), payload.size()));
    std::vector<uint16_t> image(picture.size());
    kvor::decompressBC6HToImage({blocks.data(), blocks.size()}, 16, 8, 4, image.data());
    EXPECT_EQ(0, std::memcmp(image.data(), out.data(), out.size()));
}

// The same picture gives the same blocks, whichever threads encode it.
TEST(KvorBC6H, EncodingIsDeterministicAcrossThreads) {
    const std::vector<uint16_t> picture = TestPicture(64, 32, 3, 11);
    std::vector<KvorBC6HBlock> first, second;
    kvor::compressImageToBC6H(picture.data(), 64, 32, 3, first);
    std::thread other([&] { kvor::compressImageToBC6H(picture.data(), 64, 32, 3, second); });
    // The join must come before second is read, as the other thread fills it.
    other.join();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(KvorBC6HBlock)));
}
