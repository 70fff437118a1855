// The full-chroma converter against libswscale's accurate full-chroma output,
// byte for byte: every 8-bit sample triple, the deeper and alpha formats on
// their extremes and a spread of values, and halved chroma (across, and both
// ways at every kind of height) against the conversion of its widened form.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "media/decode/picture_conversion/full_chroma_rgb.h"
#include "media/decode/picture_conversion/widened_chroma.h"

namespace {

// SwscaleFullChroma packs its rows without gaps, so one spare run after the last row is enough,
// and it is cut off again before the bytes are compared.
constexpr std::size_t kSwscaleSpare = 256;  // swscale may write past a row's last pixel
// Ours fills its whole buffer with this value before converting, so a slack byte that holds
// another value afterwards was written by the converter.
constexpr uint8_t kUntouched = 0xA5;

// av_frame_free also drops the frame's reference to its sample buffers. It clears the pointer it
// is given, which here is only the parameter's own copy.
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// Format, width and height must be set before av_frame_get_buffer, which sizes the planes from
// them. Alignment 0 lets FFmpeg choose the row padding, so linesize can exceed the row's own bytes
// and callers have to step by linesize. The samples hold no defined values until a test fills
// them.
Frame MakeFrame(AVPixelFormat format, int width, int height) {
    Frame frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

// x counts samples, not bytes. Above 8 bits a sample takes two bytes in the machine's own order,
// which fits the LE formats on a little-endian processor: 1023 at x = 3 lands in bytes 6 and 7 as
// FF 03.
void PutSample(AVFrame& frame, int plane, int x, int y, int depth, uint32_t value) {
    uint8_t* row = frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane];
    if (depth == 8) {
        row[x] = static_cast<uint8_t>(value);
    } else {
        const auto sample = static_cast<uint16_t>(value);
        std::memcpy(row + 2 * x, &sample, sizeof(sample));
    }
}

// Only planes 1 and 2 are ever subsampled; plane 3, the alpha, is as wide as the luma. The shift
// rounds up, so a 4:2:2 frame 1031 wide has 516 chroma samples a row and the last one serves a
// single pixel.
int PlaneWidth(const AVFrame& frame, int plane) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    return plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(frame.width, desc->log2_chroma_w) : frame.width;
}

// Rounds up like PlaneWidth: 35 rows of 4:2:0 have 18 chroma rows, the last one belonging to one
// luma row alone.
int PlaneHeight(const AVFrame& frame, int plane) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    return plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(frame.height, desc->log2_chroma_h) : frame.height;
}

// Each plane's corners of the sample range on the first pixels of every row,
// then values from a fixed sequence.
void FillSpread(AVFrame& frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // The first component's depth stands for all planes, which holds for the formats used here.
    // The largest sample is then 255 at 8 bits, 1023 at 10 and 4095 at 12.
    const int depth = desc->comp[0].depth;
    const uint32_t top = (1u << depth) - 1;
    // A fixed seed gives the same frame on each run, so a mismatch can be reproduced. The state
    // runs on from plane to plane, which keeps the planes from being copies of one another.
    uint32_t state = 12345;
    for (int p = 0; p < desc->nb_components; ++p) {
        for (int y = 0; y < PlaneHeight(frame, p); ++y) {
            for (int x = 0; x < PlaneWidth(frame, p); ++x) {
                state = state * 1664525u + 1013904223u;
                // Bit p of x decides whether plane p gets its top or zero. At x = 5 (binary 0101)
                // planes 0 and 2 are at the top and planes 1 and 3 at zero, so sixteen columns
                // cover each combination of four equally wide planes. Further right, the shift
                // drops the generator's low bits, which repeat after short periods.
                const uint32_t value = x < 16 ? (((x >> p) & 1) != 0 ? top : 0) : (state >> 8) % (top + 1);
                PutSample(frame, p, x, y, depth, value);
            }
        }
    }
}

std::vector<uint8_t> SwscaleFullChroma(const AVFrame& frame, AVPixelFormat output) {
    // Source and target have the same size, so no picture scaling enters the reference. The flags
    // must stay as they are: without full-chroma output or accurate rounding swscale takes other
    // arithmetic and the bytes no longer match.
    SwsContext* context =
        sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                       output, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    EXPECT_NE(context, nullptr);
    const int stride = frame.width * (output == AV_PIX_FMT_RGBA ? 4 : 3);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(stride) * frame.height + kSwscaleSpare);
    uint8_t* targets[4] = {bytes.data()};
    const int strides[4] = {stride};
    sws_scale(context, frame.data, frame.linesize, 0, frame.height, targets, strides);
    sws_freeContext(context);
    // Leaves exactly stride x height bytes, the size Ours returns; 1031 x 67 in RGB is 207231
    // bytes.
    bytes.resize(bytes.size() - kSwscaleSpare);
    return bytes;
}

// Ours into rows with slack after each, which must stay as it was.
std::vector<uint8_t> Ours(const AVFrame& frame, int32_t bands) {
    FullChromaPlanes planes;
    EXPECT_TRUE(DescribeFullChromaFrame(frame, planes));
    // The converter writes four bytes a pixel when the frame has alpha and three otherwise, so the
    // reference has to be asked for RGBA or RGB24 by the same rule.
    const int pixelBytes = planes.alpha ? 4 : 3;
    const int rowBytes = frame.width * pixelBytes;
    // A row 1031 pixels wide takes 3093 bytes and the next one starts at 3100. The gap shows a
    // vector store that runs past the row's end, and the odd step puts row starts at unaligned
    // addresses.
    const int stride = rowBytes + 7;
    std::vector<uint8_t> padded(static_cast<std::size_t>(stride) * frame.height, kUntouched);
    ConvertFullChroma(planes, padded.data(), stride, bands);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = padded.data() + static_cast<std::ptrdiff_t>(y) * stride;
        // Only the picture bytes are gathered, which turns the padded rows into the tight layout
        // swscale's reference has.
        bytes.insert(bytes.end(), row, row + rowBytes);
        for (int b = rowBytes; b < stride; ++b) EXPECT_EQ(row[b], kUntouched) << "row " << y;
    }
    return bytes;
}

// Counts differing bytes instead of comparing the vectors directly, so a failure prints one number
// and not megabytes of pixels. Unequal sizes are reported and the count then covers the shorter
// length.
std::size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
}

TEST(FullChromaRgb, EveryEightBitSampleTripleGivesSwscalesBytes) {
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUVJ444P}) {
        SCOPED_TRACE(av_get_pix_fmt_name(format));
        // 4096 x 4096 pixels: pixel i holds Y = i & 255, U = (i >> 8) & 255, V = i >> 16.
        const Frame frame = MakeFrame(format, 4096, 4096);
        for (int p = 0; p < 3; ++p) {
            for (int y = 0; y < 4096; ++y) {
                uint8_t* row = frame->data[p] + static_cast<std::ptrdiff_t>(y) * frame->linesize[p];
                for (int x = 0; x < 4096; ++x) {
                    const uint32_t i = static_cast<uint32_t>(y) * 4096u + static_cast<uint32_t>(x);
                    // The cast keeps the low byte after the shift. Column 1110 of row 291 is pixel
                    // 0x123456 and gets Y = 0x56, U = 0x34, V = 0x12; with 2^24 pixels each triple
                    // occurs exactly once.
                    row[x] = static_cast<uint8_t>(i >> (8 * p));
                }
            }
        }
        // 4096 rows do not divide by 7, so the bands cannot all be of one height.
        EXPECT_EQ(Differing(Ours(*frame, 7), SwscaleFullChroma(*frame, AV_PIX_FMT_RGB24)), 0u);
    }
}

TEST(FullChromaRgb, DeeperAndAlphaFormatsGiveSwscalesBytesOnAnyBandCount) {
    // An odd width leaves a tail after the vector blocks.
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV444P10LE, AV_PIX_FMT_YUV444P12LE, AV_PIX_FMT_YUVA444P,
                                       AV_PIX_FMT_YUVA444P10LE, AV_PIX_FMT_YUVA444P12LE}) {
        const Frame frame = MakeFrame(format, 1031, 67);
        FillSpread(*frame);
        const bool alpha = (av_pix_fmt_desc_get(format)->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
        // Made once for each format, since the band count must not change a byte. Neither 3 nor 16
        // divides the 67 rows evenly.
        const std::vector<uint8_t> expected = SwscaleFullChroma(*frame, alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24);
        for (const int32_t bands : {1, 3, 16}) {
            SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " in " + std::to_string(bands) + " bands");
            EXPECT_EQ(Differing(Ours(*frame, bands), expected), 0u);
        }
    }
}

TEST(FullChromaRgb, HalvedChromaGivesTheBytesOfItsWidenedForm) {
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV422P12LE}) {
        // 1047 leaves sixteen pixels after the 32-pixel blocks and a tail after them.
        for (const int width : {1031, 1032, 1047}) {
            SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(width) + " wide");
            const Frame frame = MakeFrame(format, width, 35);
            FillSpread(*frame);
            const Frame widened(av_frame_alloc());
            // Ours reads the halved chroma directly while swscale gets the widened copy, so the
            // converter has to do the same widening by itself as it goes.
            ASSERT_TRUE(WidenChroma(*frame, *widened));
            EXPECT_EQ(Differing(Ours(*frame, 4), SwscaleFullChroma(*widened, AV_PIX_FMT_RGB24)), 0u);
        }
    }
}

TEST(FullChromaRgb, ChromaHalvedBothWaysGivesTheBytesOfItsWidenedFormAtAnyHeight) {
    // Exact halves (1080, 2160, 362) and heights whose chroma rows fall off
    // the half (odd ones, and the smallest, where the filter has one tap).
    const int heights[] = {1, 2, 3, 4, 7, 9, 17, 35, 362, 721, 1080, 1081, 2160};
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV420P12LE}) {
        for (const int height : heights) {
            SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(height) + " tall");
            // 53 wide: a 32-pixel block, a 16-pixel one and a tail.
            const Frame frame = MakeFrame(format, 53, height);
            FillSpread(*frame);
            const Frame widened(av_frame_alloc());
            ASSERT_TRUE(WidenChroma(*frame, *widened));
            EXPECT_EQ(Differing(Ours(*frame, 5), SwscaleFullChroma(*widened, AV_PIX_FMT_RGB24)), 0u);
            // This time the agreement check gets the planes of a real frame, with its sizes and
            // subsampling; the last test of this file sets only depth, alpha and range.
            FullChromaPlanes planes;
            ASSERT_TRUE(DescribeFullChromaFrame(*frame, planes));
            EXPECT_TRUE(FullChromaAgreesWithSwscale(planes));
        }
    }
}

TEST(FullChromaRgb, EightBitRowsGiveSwscalesBytesThroughEveryBlockWidth) {
    // 117 wide: a 64-pixel block (where the processor has the instructions
    // for it), a 32-pixel and a 16-pixel one, and a tail; chroma halved down
    // takes the first row alone on some rows and the mean of two on others.
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ422P,
                                       AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P}) {
        for (const int height : {35, 1081}) {
            SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(height) + " tall");
            const Frame frame = MakeFrame(format, 117, height);
            FillSpread(*frame);
            const Frame widened(av_frame_alloc());
            // A negative answer means there is no widened form, as for 4:4:4. The widened frame
            // then stays empty and swscale reads the source frame itself.
            const bool widen = WidenedChromaFormat(format) >= 0;
            if (widen) ASSERT_TRUE(WidenChroma(*frame, *widened));
            EXPECT_EQ(Differing(Ours(*frame, 3), SwscaleFullChroma(widen ? *widened : *frame, AV_PIX_FMT_RGB24)), 0u);
        }
    }
}

TEST(FullChromaRgb, ThePortableRowsGiveSwscalesBytesOnEveryFormat) {
    // Processors without AVX2 take these rows; this one may not.
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P12LE, AV_PIX_FMT_YUVA444P10LE, AV_PIX_FMT_YUV422P,
          AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P10LE}) {
        SCOPED_TRACE(av_get_pix_fmt_name(format));
        const Frame frame = MakeFrame(format, 1031, 35);
        FillSpread(*frame);
        const Frame widened(av_frame_alloc());
        const bool widen = WidenedChromaFormat(format) >= 0;
        if (widen) ASSERT_TRUE(WidenChroma(*frame, *widened));
        FullChromaPlanes planes;
        ASSERT_TRUE(DescribeFullChromaFrame(*frame, planes));
        const AVPixelFormat output = planes.alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
        const std::vector<uint8_t> expected = SwscaleFullChroma(widen ? *widened : *frame, output);
        const int stride = frame->width * (planes.alpha ? 4 : 3);
        std::vector<uint8_t> plain(expected.size());
        // Calls the portable rows directly, over the whole height in one go, so the result does
        // not depend on what the processor offers. The rows lie tight, as in the reference, and
        // the two buffers compare without unpacking.
        ConvertFullChromaRowsPlain(planes, 0, frame->height, plain.data(), stride);
        EXPECT_EQ(Differing(plain, expected), 0u);
    }
}

TEST(FullChromaRgb, FramesOffTheRoadAreRefused) {
    struct Case {
        AVPixelFormat format;
        int width;
    };
    // Halved chroma with alpha, RGB, and an empty picture.
    for (const Case& c : {Case{AV_PIX_FMT_YUVA420P, 64}, Case{AV_PIX_FMT_YUVA422P, 64}, Case{AV_PIX_FMT_GBRP, 64},
                          Case{AV_PIX_FMT_RGB24, 64}, Case{AV_PIX_FMT_YUV444P, 0}}) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.format)) + " " + std::to_string(c.width) + " wide");
        Frame frame(av_frame_alloc());
        frame->format = c.format;
        frame->width = c.width;
        frame->height = 16;
        // av_frame_get_buffer fails for a width of 0, so the empty picture goes on without planes
        // and must be refused by its size alone.
        if (c.width > 0) ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
        FullChromaPlanes planes;
        EXPECT_FALSE(DescribeFullChromaFrame(*frame, planes));
    }
}

TEST(FullChromaRgb, TheInstalledSwscaleAgreesOnEveryDepthAlphaAndRange) {
    struct Case {
        int32_t depth;
        bool alpha;
        bool fullRange;
    };
    // No frame is involved: the fields not set here keep their defaults. Full range is paired only
    // with opaque 8-bit samples, which is what the YUVJ formats above carry.
    for (const Case& c : {Case{8, false, false}, Case{8, false, true}, Case{10, false, false}, Case{12, false, false},
                          Case{8, true, false}, Case{10, true, false}, Case{12, true, false}}) {
        FullChromaPlanes planes;
        planes.depth = c.depth;
        planes.alpha = c.alpha;
        planes.fullRange = c.fullRange;
        EXPECT_TRUE(FullChromaAgreesWithSwscale(planes)) << c.depth << " bits, alpha " << c.alpha;
    }
}

}  // namespace
