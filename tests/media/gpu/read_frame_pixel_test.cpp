// One pixel of a decoded frame: 16-bit samples divided by 65535, positions
// at the edges, and the frames that cannot be read.
#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
