// One pixel of a decoded frame: 16-bit samples divided by 65535, positions
// at the edges, BC6H blocks kept for the card, and the frames that cannot be
// read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "codec/kvor_bc6h.h"
#include "codec/kvor_half.h"
#include "media/gpu/read_frame_pixel.h"

namespace {

FrameDataPtr PixelRowFrame(int32_t width, int32_t channels, int32_t gl_type, int bytes_per_sample) {
    FrameDataPtr frame = MakeFrameData();
    frame->width = width;
    frame->height = 1;
    frame->gl_type = gl_type;
    frame->byte_size = int64_t{width} * channels * bytes_per_sample;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(frame->byte_size));
    return frame;
}

TEST(ReadFramePixel, SixteenBitEdgesAndRefusals) {
    FrameDataPtr frame = PixelRowFrame(3, 3, kGlUnsignedShort, 2);
    const uint16_t last[3] = {65535, 0, 255};
    std::memcpy(frame->pixels->data() + 2 * 3 * 2, last, sizeof last);
    float rgb[3] = {-1, -1, -1};
    ASSERT_TRUE(ReadFramePixel(frame, 1.0f, 0.0f, rgb, PixelReadMode::kPipette));
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[2], 255.0f / 65535.0f);
    ASSERT_TRUE(ReadFramePixel(frame, -0.5f, 0.0f, rgb, PixelReadMode::kPipette));
    EXPECT_FLOAT_EQ(rgb[0], 0.0f);

    FrameDataPtr grey_alpha = PixelRowFrame(4, 2, kGlUnsignedByte, 1);
    rgb[0] = 7.0f;
    EXPECT_FALSE(ReadFramePixel(grey_alpha, 0.5f, 0.5f, rgb, PixelReadMode::kPipette));
    EXPECT_FLOAT_EQ(rgb[0], 7.0f);
    FrameDataPtr short_frame = PixelRowFrame(4, 4, kGlUnsignedByte, 1);
    short_frame->pixels->resize(8);
    EXPECT_FALSE(ReadFramePixel(short_frame, 1.0f, 0.0f, rgb, PixelReadMode::kPipette));
    EXPECT_FALSE(ReadFramePixel(nullptr, 0.0f, 0.0f, rgb, PixelReadMode::kPipette));
}

// A picture that is not a whole number of blocks wide: orange on the left
// half, blue on the right, each exactly one column of blocks.
FrameDataPtr Bc6hFrame(size_t keep_blocks) {
    constexpr uint32_t kWidth = 8, kHeight = 6;
    std::vector<uint16_t> halves(kWidth * kHeight * 3);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        const bool left = i % kWidth < 4;
        halves[i * 3 + 0] = kvor::kvorFloatToHalf(left ? 1.0f : 0.0f);
        halves[i * 3 + 1] = kvor::kvorFloatToHalf(left ? 0.5f : 0.0f);
        halves[i * 3 + 2] = kvor::kvorFloatToHalf(left ? 0.0f : 2.0f);
    }
    std::vector<KvorBC6HBlock> blocks;
    kvor::compressImageToBC6H(halves.data(), kWidth, kHeight, 3, blocks);
    blocks.resize(std::min(blocks.size(), keep_blocks));
    FrameDataPtr frame = MakeFrameData();
    frame->width = kWidth;
    frame->height = kHeight;
    frame->gl_type = kGlHalfFloat;
    frame->kind = 0x8E8F;  // how the kvbx reader hands over a companion's blocks
    frame->has_alpha = false;
    frame->byte_size = static_cast<int64_t>(blocks.size() * sizeof(KvorBC6HBlock));
    const auto* bytes = reinterpret_cast<const uint8_t*>(blocks.data());
    frame->pixels = std::make_shared<std::vector<uint8_t>>(bytes, bytes + frame->byte_size);
    return frame;
}

TEST(ReadFramePixel, BlocksKeptForTheCardAreDecodedOnTheProcessor) {
    float rgb[3] = {-1, -1, -1};
    ASSERT_TRUE(ReadFramePixel(Bc6hFrame(4), 0.1f, 0.9f, rgb, PixelReadMode::kPipette));
    EXPECT_NEAR(rgb[0], 1.0f, 0.01f);
    EXPECT_NEAR(rgb[1], 0.5f, 0.01f);
    EXPECT_NEAR(rgb[2], 0.0f, 0.01f);
    ASSERT_TRUE(ReadFramePixel(Bc6hFrame(4), 0.9f, 0.9f, rgb, PixelReadMode::kScopesProbe));
    EXPECT_NEAR(rgb[0], 0.0f, 0.01f);
    EXPECT_NEAR(rgb[2], 2.0f, 0.02f);

    // One block short of the picture, or of the bytes the frame says it holds
    // in a longer pooled buffer: black, never blocks read past the end.
    ASSERT_TRUE(ReadFramePixel(Bc6hFrame(3), 0.1f, 0.1f, rgb, PixelReadMode::kPipette));
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    FrameDataPtr pooled = Bc6hFrame(4);
    pooled->byte_size -= 16;
    ASSERT_TRUE(ReadFramePixel(pooled, 0.1f, 0.1f, rgb, PixelReadMode::kPipette));
    EXPECT_EQ(rgb[0], 0.0f);
}

}  // namespace
