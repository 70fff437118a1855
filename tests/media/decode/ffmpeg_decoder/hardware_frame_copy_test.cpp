// Frames of a real hardware device reach the viewer as planes: FFmpeg's
// Vulkan device over Mesa's software driver (lavapipe) holds NV12 and P010
// frames on its "card", and the copy down must give the very planes the
// processor's frame packs to.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

#include "media/decode/ffmpeg_decoder/gpu_decode_slot.h"
#include "media/decode/picture_conversion/gpu_yuv_pack.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/plane_layout.h"
#include "tests/support/skip_kind.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 48;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
struct BufferDeleter {
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
};
using BufferPtr = std::unique_ptr<AVBufferRef, BufferDeleter>;

// A processor frame with a pattern in every plane (10-bit values for P010).
FramePtr PatternFrame(AVPixelFormat format) {
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    const bool wide = format == AV_PIX_FMT_P010;
    for (int plane = 0; plane < 2; ++plane) {
        const int rows = plane == 0 ? kHeight : kHeight / 2;
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
            for (int x = 0; x < kWidth; ++x) {
                const int value = (x * 7 + y * 13 + plane * 50) % 256;
                if (wide) {
                    const uint16_t sample = static_cast<uint16_t>((value * 4 + 3) << 6);
                    std::memcpy(row + 2 * x, &sample, 2);
                } else {
                    row[x] = static_cast<uint8_t>(value);
                }
            }
        }
    }
    return frame;
}

class HardwareFrameCopy : public testing::TestWithParam<AVPixelFormat> {
protected:
    void SetUp() override {
        AVBufferRef* device = nullptr;
        if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VULKAN, nullptr, nullptr, 0) < 0)
            SKIP_MISSING() << "needs a Vulkan device (mesa-vulkan-drivers provides lavapipe)";
        device_.reset(device);
    }
    void TearDown() override { gpu_decode::detail::ResetEngineForTest(); }

    // The processor frame uploaded into a frame of the device's pool.
    FramePtr OnTheCard(const AVFrame& source) {
        BufferPtr frames(av_hwframe_ctx_alloc(device_.get()));
        auto* context = reinterpret_cast<AVHWFramesContext*>(frames->data);
        context->format = AV_PIX_FMT_VULKAN;
        context->sw_format = static_cast<AVPixelFormat>(source.format);
        context->width = kWidth;
        context->height = kHeight;
        if (av_hwframe_ctx_init(frames.get()) < 0) return nullptr;
        FramePtr card(av_frame_alloc());
        if (av_hwframe_get_buffer(frames.get(), card.get(), 0) < 0) return nullptr;
        if (av_hwframe_transfer_data(card.get(), &source, 0) < 0) return nullptr;
        return card;
    }

    BufferPtr device_;
};

TEST_P(HardwareFrameCopy, ACardFrameCopiesDownToTheProcessorFramesPlanes) {
    const FramePtr source = PatternFrame(GetParam());
    ASSERT_TRUE(source);
    const FramePtr card = OnTheCard(*source);
    // lavapipe holds both formats: a device that refuses one lacks what the case needs.
    if (!card)
        SKIP_MISSING() << "needs a Vulkan device that holds " << av_get_pix_fmt_name(GetParam())
                       << " frames (mesa-vulkan-drivers provides lavapipe)";

    std::vector<uint8_t> expected;
    ASSERT_TRUE(PackYuvPlanes(source.get(), 77, false, expected));
    GpuDecodeSlotState state;
    state.active = true;
    std::vector<uint8_t> packed;
    ASSERT_TRUE(GpuFrameToViewer(card.get(), kWidth, kHeight, 77, state, packed));
    EXPECT_TRUE(state.hardwareFrameSeen);
    EXPECT_TRUE(state.lastFrameAsGpuYuv);
    PlaneLayout layout;
    ASSERT_TRUE(ParsePlanesBuffer(packed.data(), packed.size(), layout));
    EXPECT_EQ(layout.producer_value, 77u);
    EXPECT_EQ(packed, expected);

    // A card frame of another size than the output is left to the normal conversion.
    GpuDecodeSlotState scaled;
    scaled.active = true;
    EXPECT_FALSE(GpuFrameToViewer(card.get(), kWidth / 2, kHeight / 2, 77, scaled, packed));
    EXPECT_TRUE(scaled.outputScaled);
    // So is a processor frame while the slot is held: the card refused the film.
    GpuDecodeSlotState refused;
    refused.active = true;
    EXPECT_FALSE(GpuFrameToViewer(source.get(), kWidth, kHeight, 77, refused, packed));
    EXPECT_TRUE(refused.softwareFramesOnCard);
}

INSTANTIATE_TEST_SUITE_P(Formats, HardwareFrameCopy, testing::Values(AV_PIX_FMT_NV12, AV_PIX_FMT_P010),
                         [](const testing::TestParamInfo<AVPixelFormat>& info) {
                             return std::string(av_get_pix_fmt_name(info.param));
                         });

}  // namespace
