/*
 * Pins the byte arithmetic of planes buffers: a 64-byte header, the planes packed one after
 * another, then 64 closing bytes. Layouts filled by hand go through ComputeOffsets, which sets
 * offsets and strides and returns the total. A default header is also read as raw bytes, since its
 * field order is a fixed format.
 */
#include "media/gpu/plane_layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

PlaneLayout Layout(uint32_t width, uint32_t height, uint8_t planes, uint8_t shift_x, uint8_t shift_y, uint8_t bytes) {
    PlaneLayout layout;
    layout.width = width;
    layout.height = height;
    layout.plane_count = planes;
    layout.chroma_shift_x = shift_x;
    layout.chroma_shift_y = shift_y;
    layout.bytes_per_sample = bytes;
    return layout;
}

TEST(PlaneLayout, PacksThePlanesAfterTheHeader) {
    // Luma takes 16 x 8 = 128 bytes, from 64 to 192; each chroma plane takes 8 x 4 = 32, ending at
    // 256, and the closing 64 make 320.
    PlaneLayout three = Layout(16, 8, 3, 1, 1, 1);
    EXPECT_EQ(three.ComputeOffsets(), 320u);
    EXPECT_EQ(three.offsets[0], 64u);
    EXPECT_EQ(three.offsets[1], 192u);
    EXPECT_EQ(three.offsets[2], 224u);
    EXPECT_EQ(three.strides[0], 16u);
    EXPECT_EQ(three.strides[1], 8u);
    EXPECT_EQ(three.strides[2], 8u);

    PlaneLayout nv12 = Layout(16, 8, 2, 1, 1, 1);
    EXPECT_EQ(nv12.ComputeOffsets(), 320u);
    EXPECT_EQ(nv12.offsets[1], 192u);
    EXPECT_EQ(nv12.strides[1], 16u);  // Cb and Cr interleaved
    EXPECT_EQ(nv12.offsets[2], 0u);
    EXPECT_EQ(nv12.strides[2], 0u);
}

TEST(PlaneLayout, RoundsOddChromaSidesUp) {
    PlaneLayout layout = Layout(5, 3, 3, 1, 1, 2);
    EXPECT_EQ(layout.ComputeOffsets(), 64u + 30u + 12u + 12u + 64u);
    EXPECT_EQ(layout.strides[1], 6u);  // 3 samples of 2 bytes
}

TEST(PlaneLayout, RefusesSizesPast32Bits) {
    // Each plane alone needs 2^33 bytes, more than a uint32_t total can hold, so 0 means refused.
    PlaneLayout huge = Layout(65536, 65536, 3, 0, 0, 2);
    EXPECT_EQ(huge.ComputeOffsets(), 0u);
    PlaneLayout largest = Layout(16384, 16384, 3, 0, 0, 2);
    EXPECT_EQ(largest.ComputeOffsets(), 1610612864u);
}

TEST(PlaneLayout, HeaderBytesAreLittleEndianWithTheTagFirst) {
    const PlaneLayout layout;
    unsigned char bytes[64];
    std::memcpy(bytes, &layout, sizeof bytes);
    EXPECT_EQ(bytes[0], '1');
    EXPECT_EQ(bytes[1], 'U');
    EXPECT_EQ(bytes[2], 'Y');
    EXPECT_EQ(bytes[3], 'G');
    EXPECT_EQ(bytes[4], 1);   // version
    EXPECT_EQ(bytes[6], 64);  // header size
    EXPECT_EQ(layout.pixel_format, -1);
}

}  // namespace
