// The writer's planar route writes the bytes of libswscale's packed 16-bit
// RGBA conversion for the encoders' planar formats, and declines the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "export/planar_rgb_route.h"
#include "export/sample_conversions.h"
#include "tests/export/scaler_test_support.h"

namespace {

using scaler_test::Picture;
using scaler_test::VisibleBytes;

// The writers' colour details: the samples are full range, the output full
// only for Motion JPEG, which also takes BT.601.
SwsContext* RouteContext(int in_width, int in_height, int in_format, int out_width, int out_height, int out_format,
                         bool full_range) {
    // The full_range flag is passed twice, as the output range and as the helper's mjpeg switch,
    // so a full-range case also changes its matrix. The route and the reference it is compared
    // with both take their contexts from here, so the two sides cannot differ in colour details.
    return scaler_test::Context(in_format, in_width, in_height, out_format, out_width, out_height, true, full_range,
                                full_range);
}

// Feeds the same packed samples to the route and to a single whole-frame sws_scale call, then
// compares only visible bytes. Row padding therefore cannot cause a mismatch.
TEST(PlanarRgbRoute, WritesTheBytesOfThePackedConversion) {
    struct Case {
        AVPixelFormat format;
        int width, height;
        bool full_range;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, 1920, 1080, false},
        {AV_PIX_FMT_YUV422P10LE, 1920, 1080, false},
        {AV_PIX_FMT_YUV444P10LE, 350, 198, false},
        {AV_PIX_FMT_YUVJ422P, 350, 198, true},
        {AV_PIX_FMT_YUVJ420P, 322, 200, true},
        {AV_PIX_FMT_YUV422P, 64, 3, false},
        {AV_PIX_FMT_YUV420P12LE, 128, 72, false},
        {AV_PIX_FMT_YUV444P, 17, 9, false},
        // Heights whose last band of rows is a row or two high on most core counts.
        {AV_PIX_FMT_YUV422P10LE, 322, 161, false},
        {AV_PIX_FMT_YUV444P, 100, 161, false},
        {AV_PIX_FMT_YUV420P, 130, 162, false},
        {AV_PIX_FMT_YUV422P, 96, 97, false},
    };
    // The fixed seed gives the same noise on every run, so a failing case and frame can be
    // reproduced.
    std::mt19937 random(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.format)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        PlanarRgbRoute route;
        // Make receives a callable and asks it for contexts of the sizes and formats it wants. The
        // range is not among the callable's parameters, so the lambda captures it from the case.
        ASSERT_TRUE(route.Make([&](int iw, int ih, int in, int ow, int oh,
                                   int out) { return RouteContext(iw, ih, in, ow, oh, out, c.full_range); },
                               c.width, c.height, c.format));
        // Input and output sizes are equal, so the reference changes only the pixel format and
        // never rescales the luma.
        SwsContext* packed =
            RouteContext(c.width, c.height, AV_PIX_FMT_RGBA64LE, c.width, c.height, c.format, c.full_range);
        ASSERT_NE(packed, nullptr);
        // Each pixel takes four 16-bit samples. The cast comes first so that the whole product is
        // computed as size_t and not as int.
        std::vector<uint16_t> samples(static_cast<std::size_t>(c.width) * c.height * 4);
        // One route and one reference context serve all three frames, so state carried over from
        // an earlier frame would show up as a difference. Frames 0 and 1 are noise, and in frame 2
        // each sample is either 0 or 65535.
        for (int frame = 0; frame < 3; ++frame) {
            // Noise, then a frame of the extremes, where rounding shows most.
            for (uint16_t& sample : samples)
                sample = static_cast<uint16_t>(frame == 2 ? (random() & 1) * 65535 : random());
            auto expected = Picture(c.format, c.width, c.height);
            auto got = Picture(c.format, c.width, c.height);
            const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(samples.data())};
            // Four samples of two bytes make 8 bytes per pixel with no padding between rows, so a
            // width of 1920 gives a stride of 15360.
            const int strides[1] = {c.width * 8};
            sws_scale(packed, planes, strides, 0, c.height, expected->data, expected->linesize);
            ASSERT_TRUE(route.Convert(samples.data(), got.get()));
            // Comparing inside ASSERT_TRUE keeps a mismatch from printing both pictures' bytes;
            // the trace and the frame number identify the failure.
            ASSERT_TRUE(VisibleBytes(expected.get()) == VisibleBytes(got.get())) << "frame " << frame;
        }
        sws_freeContext(packed);
    }
}

// Planes of bytes or of 16-bit samples give the bytes of the samples they
// interleave to (bytes widened to byte * 257).
TEST(PlanarRgbRoute, PlanesWriteTheBytesOfTheirInterleavedSamples) {
    struct Case {
        AVPixelFormat format;
        int width, height;
        // Selects the depth of the source planes: 8-bit GBRAP when true, 16-bit GBRAP16LE when
        // false.
        bool bytes;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, 1920, 1080, true},
        {AV_PIX_FMT_YUV422P10LE, 350, 198, true},
        {AV_PIX_FMT_YUV444P10LE, 322, 161, false},
        {AV_PIX_FMT_YUV420P, 130, 162, false},
    };
    std::mt19937 random(43);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.format)) + (c.bytes ? " from bytes" : " from samples"));
        PlanarRgbRoute route;
        ASSERT_TRUE(route.Make([&](int iw, int ih, int in, int ow, int oh,
                                   int out) { return RouteContext(iw, ih, in, ow, oh, out, false); },
                               c.width, c.height, c.format));
        auto planar = Picture(c.bytes ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_GBRAP16LE, c.width, c.height);
        // The fill runs over the whole line size, padding included, so code that took padding for
        // pixels would read noise. For 16-bit planes two random bytes form one sample, which can
        // take any value.
        for (int plane = 0; plane < 4; ++plane)
            for (int i = 0; i < planar->linesize[plane] * c.height; ++i)
                planar->data[plane][i] = static_cast<uint8_t>(random());
        // These are pointers into the planar frame, which has to stay alive until Convert returns.
        // Line sizes are in bytes for both depths, and the plane order is FFmpeg's G, B, R, A.
        GbraPlanes planes;
        for (int plane = 0; plane < 4; ++plane) {
            planes.planes[plane] = planar->data[plane];
            planes.line_sizes[plane] = planar->linesize[plane];
        }
        planes.bytes = c.bytes;
        planes.width = c.width;
        planes.height = c.height;
        std::vector<uint16_t> samples(static_cast<std::size_t>(c.width) * c.height * 4);
        InterleaveGbraRows(planes, 0, c.height, samples.data());
        auto expected = Picture(c.format, c.width, c.height);
        auto got = Picture(c.format, c.width, c.height);
        // The packed overload is the reference here, since the test above already holds it against
        // libswscale. Both calls use the same route, so only the form of the input differs.
        ASSERT_TRUE(route.Convert(samples.data(), expected.get()));
        ASSERT_TRUE(route.Convert(planes, got.get()));
        EXPECT_TRUE(VisibleBytes(expected.get()) == VisibleBytes(got.get()));
    }
}

TEST(PlanarRgbRoute, DeclinesWhatItDoesNotServe) {
    const auto maker = [](int iw, int ih, int in, int ow, int oh, int out) {
        return RouteContext(iw, ih, in, ow, oh, out, false);
    };
    PlanarRgbRoute route;
    EXPECT_FALSE(route.Make(maker, 64, 64, AV_PIX_FMT_NV12));          // semi-planar
    EXPECT_FALSE(route.Make(maker, 64, 64, AV_PIX_FMT_YUVA444P10LE));  // alpha
    // With chroma halved across, 65 columns would leave a last chroma sample covering a single
    // pixel column.
    EXPECT_FALSE(route.Make(maker, 65, 64, AV_PIX_FMT_YUV422P));       // odd width of halved chroma
    // Only formats that halve chroma rows are refused for an odd height: the first test runs
    // YUV422P at 96x97 and expects it to be served.
    EXPECT_FALSE(route.Make(maker, 64, 65, AV_PIX_FMT_YUV420P));       // odd height of halved chroma rows
    EXPECT_FALSE(route.Ready());
    // A refusal does not spoil the object, as the same route can still be made afterwards. YUV444P
    // has full-size chroma, so 65 is accepted both ways.
    EXPECT_TRUE(route.Make(maker, 65, 65, AV_PIX_FMT_YUV444P));
}

}  // namespace
