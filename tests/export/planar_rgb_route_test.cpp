// The writer's planar route writes the bytes of libswscale's packed 16-bit
// RGBA conversion for the encoders' planar formats, and declines the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "export/planar_rgb_route.h"

namespace {

struct RouteFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

std::unique_ptr<AVFrame, RouteFrameDeleter> RoutePicture(AVPixelFormat format, int width, int height) {
    std::unique_ptr<AVFrame, RouteFrameDeleter> frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

SwsContext* RouteContext(int in_width, int in_height, int in_format, int out_width, int out_height, int out_format,
                         bool full_range) {
    SwsContext* context = sws_getContext(in_width, in_height, static_cast<AVPixelFormat>(in_format), out_width,
                                         out_height, static_cast<AVPixelFormat>(out_format),
                                         SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (context == nullptr) return nullptr;
    const int* matrix = sws_getCoefficients(full_range ? SWS_CS_ITU601 : SWS_CS_ITU709);
    sws_setColorspaceDetails(context, matrix, 1, matrix, full_range ? 1 : 0, 0, 1 << 16, 1 << 16);
    return context;
}

std::string VisibleBytes(const AVFrame* frame) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    std::string bytes;
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        const int rows = plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(frame->height, descriptor->log2_chroma_h) : frame->height;
        const int row_bytes = av_image_get_linesize(format, frame->width, plane);
        for (int y = 0; y < rows; ++y)
            bytes.append(reinterpret_cast<const char*>(frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane]),
                         static_cast<std::size_t>(row_bytes));
    }
    return bytes;
}

TEST(PlanarRgbRoute, WritesTheBytesOfThePackedConversion) {
    struct Case {
        AVPixelFormat format;
        int width, height;
        bool full_range;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, 1920, 1080, false},     {AV_PIX_FMT_YUV422P10LE, 1920, 1080, false},
        {AV_PIX_FMT_YUV444P10LE, 350, 198, false},   {AV_PIX_FMT_YUVJ422P, 350, 198, true},
        {AV_PIX_FMT_YUVJ420P, 322, 200, true},       {AV_PIX_FMT_YUV422P, 64, 3, false},
        {AV_PIX_FMT_YUV420P12LE, 128, 72, false},    {AV_PIX_FMT_YUV444P, 17, 9, false},
    };
    std::mt19937 random(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.format)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        PlanarRgbRoute route;
        ASSERT_TRUE(route.Make([&](int iw, int ih, int in, int ow, int oh, int out) {
            return RouteContext(iw, ih, in, ow, oh, out, c.full_range);
        }, c.width, c.height, c.format));
        SwsContext* packed = RouteContext(c.width, c.height, AV_PIX_FMT_RGBA64LE, c.width, c.height, c.format, c.full_range);
        ASSERT_NE(packed, nullptr);
        std::vector<uint16_t> samples(static_cast<std::size_t>(c.width) * c.height * 4);
        for (int frame = 0; frame < 3; ++frame) {
            // Noise, then a frame of the extremes, where rounding shows most.
            for (uint16_t& sample : samples) sample = static_cast<uint16_t>(frame == 2 ? (random() & 1) * 65535 : random());
            auto expected = RoutePicture(c.format, c.width, c.height);
            auto got = RoutePicture(c.format, c.width, c.height);
            const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(samples.data())};
            const int strides[1] = {c.width * 8};
            sws_scale(packed, planes, strides, 0, c.height, expected->data, expected->linesize);
            ASSERT_TRUE(route.Convert(samples.data(), got.get()));
            ASSERT_TRUE(VisibleBytes(expected.get()) == VisibleBytes(got.get())) << "frame " << frame;
        }
        sws_freeContext(packed);
    }
}

TEST(PlanarRgbRoute, DeclinesWhatItDoesNotServe) {
    const auto maker = [](int iw, int ih, int in, int ow, int oh, int out) {
        return RouteContext(iw, ih, in, ow, oh, out, false);
    };
    PlanarRgbRoute route;
    EXPECT_FALSE(route.Make(maker, 64, 64, AV_PIX_FMT_NV12));          // semi-planar
    EXPECT_FALSE(route.Make(maker, 64, 64, AV_PIX_FMT_YUVA444P10LE));  // alpha
    EXPECT_FALSE(route.Make(maker, 65, 64, AV_PIX_FMT_YUV422P));       // odd width of halved chroma
    EXPECT_FALSE(route.Make(maker, 64, 65, AV_PIX_FMT_YUV420P));       // odd height of halved chroma rows
    EXPECT_FALSE(route.Ready());
    EXPECT_TRUE(route.Make(maker, 65, 65, AV_PIX_FMT_YUV444P));
}

}  // namespace
