// The export's conversions shared out over bands of rows write exactly the
// bytes of one whole-frame libswscale call, for the formats exports read and
// write, at band edges that cut 4:2:0 chroma rows too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "export/banded_scaler.h"
#include "export/frame_operations.h"
#include "tests/export/scaler_test_support.h"

namespace {

using scaler_test::FramePtr;
using scaler_test::VisibleBytes;

FramePtr NewFrame(AVPixelFormat format, int width, int height) { return scaler_test::Picture(format, width, height); }

// Noise within the format's depth in every plane (the plain noise of a
// 10-bit plane would set bits the format does not have).
void FillWithNoise(AVFrame* frame, std::mt19937& random) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    // The depth of the first component stands for all planes, so it also decides whether samples
    // are written as one byte or two.
    const int depth = format->comp[0].depth;
    for (int plane = 0; plane < 4 && frame->data[plane] != nullptr; ++plane) {
        // Planes 1 and 2 hold chroma, which may have fewer rows. The division rounds up: 91 rows
        // of 4:2:0 have 46 chroma rows, and rounding down would leave the last one unfilled.
        const int rows =
            plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(frame->height, format->log2_chroma_h) : frame->height;
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane];
            if (depth > 8) {
                auto* samples = reinterpret_cast<uint16_t*>(row);
                // For 10 bits the mask is 1023, which keeps the noise within the values the format
                // can hold.
                const int mask = depth == 16 ? 0xFFFF : (1 << depth) - 1;
                // The loop runs over the whole line, padding included, and halves linesize because
                // that counts bytes while these samples take two each.
                for (int x = 0; x < frame->linesize[plane] / 2; ++x)
                    samples[x] = static_cast<uint16_t>(random() & static_cast<unsigned>(mask));
            } else {
                for (int x = 0; x < frame->linesize[plane]; ++x) row[x] = static_cast<uint8_t>(random());
            }
        }
    }
}

// Source and target get the same width, so only the height can be scaled. The caller owns the
// context and has to free it.
SwsContext* MakeContext(AVPixelFormat from, AVPixelFormat to, int width, int height, int out_height, bool full_range) {
    return scaler_test::Context(from, width, height, to, width, out_height, full_range, !full_range);
}

// Here out_height differs from height only where the picture is also scaled, as in the case from
// 360 to 180 rows.
struct ConversionCase {
    AVPixelFormat from, to;
    int width, height, out_height;
    bool full_range;
};

TEST(BandedScaler, BandsWriteTheBytesOfOneWholeFrameCall) {
    const ConversionCase cases[] = {
        {AV_PIX_FMT_YUV420P, AV_PIX_FMT_RGBA, 350, 198, 198, false},          // a source of bytes
        {AV_PIX_FMT_YUV420P, AV_PIX_FMT_RGBA, 640, 360, 180, false},          // read at half size
        {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_RGBA, 320, 240, 240, true},          // full range
        {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_RGBA64LE, 352, 200, 200, false},  // deeper sources
        {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_RGBA64LE, 320, 130, 130, false},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV422P10LE, 320, 240, 240, false},  // the writers' formats
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV422P, 350, 198, 198, false},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV444P12LE, 128, 96, 96, false},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUVJ422P, 200, 100, 100, true},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV422P10LE, 160, 91, 91, false},  // odd height
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV420P, 350, 198, 198, false},    // halved chroma rows: pieces
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV420P, 1920, 1080, 1080, false},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUVJ420P, 321, 260, 260, true},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_NV12, 352, 200, 200, false},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV420P10LE, 320, 144, 144, false},
        {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV420P, 160, 91, 91, false},  // odd height: whole
    };
    std::mt19937 random(41);
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.from)) + " to " + av_get_pix_fmt_name(c.to) + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        BandedScaler banded;
        // True for RGBA64LE, whose components share one plane, and false for the planar YUV
        // sources.
        const bool packed = av_pix_fmt_count_planes(c.from) == 1;
        // Make is given a function instead of a context, because it asks for contexts with heights
        // of its own choosing. They differ from the reference below in nothing but those heights.
        ASSERT_TRUE(banded.Make(
            [&](int in_height, int out_height) {
                return MakeContext(c.from, c.to, c.width, in_height, out_height, c.full_range);
            },
            c.height, c.out_height, c.to, packed));
        SwsContext* whole = MakeContext(c.from, c.to, c.width, c.height, c.out_height, c.full_range);
        ASSERT_NE(whole, nullptr);
        // The same contexts convert several different frames, so anything left over from one frame
        // would show up as a difference in the next.
        for (int frame = 0; frame < 4; ++frame) {
            const FramePtr source = NewFrame(c.from, c.width, c.height);
            FillWithNoise(source.get(), random);
            const FramePtr expected = NewFrame(c.to, c.width, c.out_height);
            const FramePtr got = NewFrame(c.to, c.width, c.out_height);
            sws_scale(whole, source->data, source->linesize, 0, c.height, expected->data, expected->linesize);
            ASSERT_TRUE(banded.Convert(source.get(), got.get()));
            // Comparing inside ASSERT_TRUE means a failure prints the frame number and not two
            // whole pictures.
            ASSERT_TRUE(VisibleBytes(expected.get()) == VisibleBytes(got.get())) << "frame " << frame;
        }
        sws_freeContext(whole);
    }
}

TEST(BandedScaler, WrappedPlanesAreConvertedInPlaceAndNotFreed) {
    // 64 by 80 pixels of four 16-bit components, so a row is 64 * 8 = 512 bytes, the stride given
    // to WrapPlane below.
    std::vector<uint16_t> samples(64 * 80 * 4);
    std::mt19937 random(7);
    for (uint16_t& sample : samples) sample = static_cast<uint16_t>(random());
    BandedScaler banded;
    ASSERT_TRUE(banded.Make(
        [](int in_height, int out_height) {
            return MakeContext(AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV420P, 64, in_height, out_height, false);
        },
        80, 80, AV_PIX_FMT_YUV420P, true));
    const FramePtr wrapped(av_frame_alloc());
    // The frame only points at the vector's memory and does not own it, so the samples have to
    // stay alive and must not be resized until the conversion is done.
    ASSERT_TRUE(
        WrapPlane(wrapped.get(), reinterpret_cast<uint8_t*>(samples.data()), 64 * 8, 64, 80, AV_PIX_FMT_RGBA64LE));
    const FramePtr got = NewFrame(AV_PIX_FMT_YUV420P, 64, 80);
    ASSERT_TRUE(banded.Convert(wrapped.get(), got.get()));
    av_frame_unref(wrapped.get());  // lets go of the samples without freeing them
    EXPECT_EQ(samples.size(), 64u * 80u * 4u);

    // The reference is converted from the same vector after the frame has let go of it, so equal
    // pictures also show that the samples are still there and unchanged.
    SwsContext* whole = MakeContext(AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_YUV420P, 64, 80, 80, false);
    const FramePtr expected = NewFrame(AV_PIX_FMT_YUV420P, 64, 80);
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(samples.data())};
    const int strides[1] = {64 * 8};
    sws_scale(whole, planes, strides, 0, 80, expected->data, expected->linesize);
    sws_freeContext(whole);
    EXPECT_TRUE(VisibleBytes(expected.get()) == VisibleBytes(got.get()));
}

// The row counts include a single row, both sides of 64 and an odd height, where the last band is
// likely to be shorter than the others.
TEST(BandedScaler, BandsStartOnTheAlignmentAndCoverEveryRowOnce) {
    for (const std::size_t rows : {1u, 63u, 64u, 198u, 1080u, 1081u}) {
        for (const std::size_t align : {1u, 2u, 16u}) {
            const std::size_t band_rows = ExportRowsPerBand(rows, align);
            // A band that holds all the rows has no inner edge, so its size need not be a multiple
            // of the alignment.
            EXPECT_TRUE(band_rows >= rows || band_rows % align == 0) << rows;
            std::vector<int> seen(rows, 0);
            std::mutex lock;
            std::size_t bands = 0;
            RunExportRowBands(rows, band_rows, [&](std::size_t band, std::size_t first, std::size_t count) {
                // Bands may run on several threads and in any order. The lock guards the highest
                // band number and the row counters, which all calls share.
                const std::lock_guard<std::mutex> guard(lock);
                bands = std::max(bands, band + 1);
                EXPECT_EQ(first, band * band_rows) << rows;
                for (std::size_t row = first; row < first + count; ++row) ++seen[row];
            });
            // The expected count is the division rounded up. With bands of 64, for example, 198
            // rows would give (198 + 63) / 64 = 4, the last band holding 6 rows.
            EXPECT_EQ(bands, (rows + band_rows - 1) / band_rows) << rows;
            // Counts the rows seen exactly once. A row left out stays at 0 and one handed out
            // twice reaches 2, and either makes the total fall short.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(rows)) << rows;
        }
    }
}

}  // namespace
