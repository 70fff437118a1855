// The source reader converts YUV pictures to planar GBRA and interleaves the
// planes itself: the samples are those of libswscale's packed RGBA output,
// alpha, full range and decode scaling included.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "export/sample_conversions.h"
#include "tests/export/scaler_test_support.h"

namespace {

using scaler_test::Picture;

// The source reader's colour details: the source's range, full-range RGB out.
SwsContext* PlanesContext(AVPixelFormat from, int width, int height, AVPixelFormat to, int out_width, int out_height,
                          bool full_range) {
    // The mjpeg switch keeps its default of false, so even the YUVJ422P case uses the BT.709
    // matrix.
    return scaler_test::Context(from, width, height, to, out_width, out_height, full_range, true);
}

// Converts one source picture twice with libswscale, to packed RGBA and to planar GBRA, then
// interleaves the planes and expects the packed samples row by row.
TEST(SourcePlanes, InterleavedPlanesHoldThePackedConversionsSamples) {
    struct Case {
        AVPixelFormat from;
        // Output sizes differ from the source in two cases, 640x360 to 320x180 and 352x200 to
        // 176x100, which covers scaling during the conversion at both depths.
        int width, height, out_width, out_height;
        bool full_range;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, 1920, 1080, 1920, 1080, false},
        {AV_PIX_FMT_YUVJ422P, 350, 198, 350, 198, true},
        {AV_PIX_FMT_YUV420P, 640, 360, 320, 180, false},
        {AV_PIX_FMT_YUVA420P, 320, 240, 320, 240, false},
        {AV_PIX_FMT_YUV422P10LE, 1920, 1080, 1920, 1080, false},
        {AV_PIX_FMT_YUV444P12LE, 352, 200, 176, 100, false},
        {AV_PIX_FMT_NV12, 320, 240, 320, 240, false},
        {AV_PIX_FMT_YUVA444P10LE, 128, 72, 128, 72, false},
    };
    std::mt19937 random(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.from)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(c.from);
        // The depth of the first component decides the whole path: up to 8 bits goes through byte
        // planes, anything deeper through 16-bit planes.
        const bool bytes = format->comp[0].depth <= 8;
        scaler_test::FramePtr source = Picture(c.from, c.width, c.height);
        // The loop ends at the first null plane, so NV12 fills two planes, YUV420P three and the
        // formats with alpha four.
        for (int plane = 0; plane < 4 && source->data[plane] != nullptr; ++plane) {
            const int rows = plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(c.height, format->log2_chroma_h) : c.height;
            for (int y = 0; y < rows; ++y) {
                uint8_t* row = source->data[plane] + static_cast<std::ptrdiff_t>(y) * source->linesize[plane];
                for (int x = 0; x < source->linesize[plane]; ++x) row[x] = static_cast<uint8_t>(random());
                // Random bytes would set bits above the format's depth. The mask keeps the low
                // bits, where these formats store the sample: for 10 bits it is (1 << 10) - 1 =
                // 1023. Each sample takes two bytes, hence half the line size.
                if (!bytes)
                    for (int x = 0; x < source->linesize[plane] / 2; ++x)
                        reinterpret_cast<uint16_t*>(row)[x] &= static_cast<uint16_t>((1 << format->comp[0].depth) - 1);
            }
        }
        // Packed and planar targets share a depth, so the two conversions differ in layout and not
        // in precision.
        const AVPixelFormat packed_format = bytes ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGBA64LE;
        const AVPixelFormat planar_format = bytes ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_GBRAP16LE;
        scaler_test::FramePtr packed = Picture(packed_format, c.out_width, c.out_height);
        scaler_test::FramePtr planar = Picture(planar_format, c.out_width, c.out_height);
        // Both targets go through the same loop with the same source, range and sizes, leaving the
        // destination format as the only difference. Each context is freed before the next is
        // made.
        for (const auto& [to, frame] :
             {std::pair{packed_format, packed.get()}, std::pair{planar_format, planar.get()}}) {
            SwsContext* context = PlanesContext(c.from, c.width, c.height, to, c.out_width, c.out_height, c.full_range);
            ASSERT_NE(context, nullptr);
            sws_scale(context, source->data, source->linesize, 0, c.height, frame->data, frame->linesize);
            sws_freeContext(context);
        }
        // Holds one output row of four samples per pixel and is overwritten for each row.
        std::vector<uint16_t> interleaved(static_cast<std::size_t>(c.out_width) * 4);
        for (int y = 0; y < c.out_height; ++y) {
            // Line sizes count bytes, so the row's start is found on byte pointers and cast to
            // 16-bit samples only afterwards.
            const auto row = [&](int plane) {
                return planar->data[plane] + static_cast<std::ptrdiff_t>(y) * planar->linesize[plane];
            };
            const uint8_t* packed_row = packed->data[0] + static_cast<std::ptrdiff_t>(y) * packed->linesize[0];
            std::vector<uint16_t> expected(interleaved.size());
            if (bytes) {
                // Planes are passed in FFmpeg's G, B, R, A order, while the output has to come out
                // as R, G, B, A to match the packed row.
                InterleaveGbraBytes(row(0), row(1), row(2), row(3), interleaved.data(),
                                    static_cast<std::size_t>(c.out_width));
                // Multiplying by 257 repeats the byte in both halves of the sample, so 0 stays 0,
                // 128 becomes 32896 and 255 becomes 65535, the full 16-bit range.
                for (std::size_t i = 0; i < expected.size(); ++i)
                    expected[i] = static_cast<uint16_t>(packed_row[i] * 257u);
            } else {
                InterleaveGbraSamples(
                    reinterpret_cast<const uint16_t*>(row(0)), reinterpret_cast<const uint16_t*>(row(1)),
                    reinterpret_cast<const uint16_t*>(row(2)), reinterpret_cast<const uint16_t*>(row(3)),
                    interleaved.data(), static_cast<std::size_t>(c.out_width));
                // The deeper packed format already holds 16-bit samples in RGBA order, so the row
                // is taken unchanged.
                const auto* samples = reinterpret_cast<const uint16_t*>(packed_row);
                expected.assign(samples, samples + expected.size());
            }
            // Comparing row by row stops at the first wrong row and names it, with the format and
            // size coming from the trace.
            ASSERT_EQ(interleaved, expected) << "row " << y;
        }
    }
}

}  // namespace
