// CPU twins of planes frames: made in the background once per picture, at
// once for a click, and never handed to a picture decoded again.
#include "media/gpu/gpu_yuv_twins.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "media/gpu/plane_layout.h"
#include "media/gpu/read_frame_pixel.h"

namespace {

FrameDataPtr GreyPlanesFrame(uint8_t luma) {
    PlaneLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.plane_count = 2;
    layout.chroma_shift_x = layout.chroma_shift_y = 1;
    layout.bit_depth = 8;
    layout.bytes_per_sample = 1;
    layout.full_range = 1;
    std::vector<uint8_t> bytes(layout.ComputeOffsets(), 0);
    std::memcpy(bytes.data(), &layout, sizeof(layout));
    std::memset(bytes.data() + layout.offsets[0], luma, 4);
    std::memset(bytes.data() + layout.offsets[1], 128, 2);
    FrameDataPtr frame = MakeFrameData();
    frame->id = FrameID("/clips/a.mov", 4, 0);
    frame->kind = kFrameKindGpuYuv;
    frame->width = frame->height = 2;
    frame->state = kFrameStateReady;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(bytes);
    frame->byte_size = static_cast<int64_t>(bytes.size());
    return frame;
}

FrameDataPtr TwinWhenMade(const FrameDataPtr& frame) {
    for (int i = 0; i < 400; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        if (FrameDataPtr twin = GpuYuvCpuTwinOf(frame, false)) return twin;
    return nullptr;
}

TEST(GpuYuvTwins, MadeInTheBackgroundOncePerPictureAndAtOnceForAClick) {
    const FrameDataPtr dark = GreyPlanesFrame(40);
    const FrameDataPtr twin = TwinWhenMade(dark);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->kind, kFrameKindCpuPixels);
    EXPECT_EQ((*twin->pixels)[0], 40);

    // The same frame decoded again (same clip, frame and storage size) is a new picture.
    const FrameDataPtr again = GreyPlanesFrame(200);
    EXPECT_NE(CpuTwinKeyOf(*dark), CpuTwinKeyOf(*again));
    const FrameDataPtr fresh = TwinWhenMade(again);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ((*fresh->pixels)[0], 200);

    // A click reads a picture the worker has not made yet in the same call.
    float rgb[3] = {0, 0, 0};
    EXPECT_TRUE(ReadFramePixel(GreyPlanesFrame(100), 0.5f, 0.5f, rgb, PixelReadMode::kPipette));
    EXPECT_NEAR(rgb[0], 100.0f / 255.0f, 1e-3);
}

}  // namespace
