/*
 * Reads the first picture of small generated clips through FFmpegDecoder and checks its colours,
 * its size and the road it took, which the decoder shows in its public fields. Switches such as
 * fullChromaEnabled or gpuYuvWanted are set before Open, and the fields that tell the road are
 * mostly read after FirstFrame, because the first picture settles them. Where two roads must
 * agree, separate decoders open the same clip and the largest byte difference is bounded. The
 * layout verdicts and the buffer exchange at the end need no clip: they work from plain sizes and
 * from fields filled by hand.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/picture_conversion/gpu_yuv_layout.h"
#include "media/gpu/gpu_yuv_converter.h"
#include "media/gpu/plane_layout.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;
using moviefixtures::PathOf;

namespace {

// On the RGB roads the pixels are the packed picture followed by 256 spare bytes; on the planes
// road they are a header, the planes and a tail. A number of -1 means that no frame has been
// stored.
struct Picture {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t number = -1;
};

// Uses EXPECT because a gtest ASSERT cannot leave a function that returns a value. After a failed
// read the test is marked as failed but runs on with whatever the picture holds.
Picture FirstFrame(FFmpegDecoder& decoder) {
    Picture picture;
    EXPECT_TRUE(decoder.ReadNextFrame(picture.pixels, picture.width, picture.height, picture.number));
    return picture;
}

// Every pixel is close to 0x3366CC.
void ExpectSolidColour(const Picture& picture, int32_t channels) {
    // 64 x 48 in RGB gives 9216 + 256 = 9472 bytes. The size is asserted first because the loop
    // below indexes by it. A failed ASSERT leaves only this helper, and the calling test
    // continues.
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width) * picture.height * channels + 256);
    for (int32_t p = 0; p < picture.width * picture.height; ++p) {
        const uint8_t* px = &picture.pixels[static_cast<std::size_t>(p) * channels];
        // The clips are lossy and pass through YUV, so red may lie between 45 and 57 around 51.
        // Asserting stops at the first bad pixel instead of reporting thousands.
        ASSERT_NEAR(px[0], 0x33, 6) << "pixel " << p;
        ASSERT_NEAR(px[1], 0x66, 6) << "pixel " << p;
        ASSERT_NEAR(px[2], 0xCC, 6) << "pixel " << p;
    }
}

TEST(PictureConversion, EightBitSourceBecomesRgb) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::SolidColour8Bit), 0, 1.0f, false));
    const Picture picture = FirstFrame(decoder);
    EXPECT_EQ(decoder.outputFormat, AV_PIX_FMT_RGB24);
    EXPECT_FALSE(decoder.hasAlpha);
    EXPECT_FALSE(decoder.highBitDepth);
    ExpectSolidColour(picture, 3);
}

TEST(PictureConversion, TenBitSourceBecomesRgb) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::SolidColour10Bit), 0, 1.0f, false));
    const Picture picture = FirstFrame(decoder);
    // The flag tells the depth of the source; the output is still 8 bits a channel.
    EXPECT_TRUE(decoder.highBitDepth);
    EXPECT_EQ(decoder.outputFormat, AV_PIX_FMT_RGB24);
    ExpectSolidColour(picture, 3);
}

TEST(PictureConversion, AlphaSourceBecomesRgba) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::ProRes4444Alpha), 0, 1.0f, false));
    const Picture picture = FirstFrame(decoder);
    EXPECT_TRUE(decoder.hasAlpha);
    EXPECT_EQ(decoder.outputFormat, AV_PIX_FMT_RGBA);
    // With four channels the helper steps over the alpha byte without checking it. The colour must
    // come out unmultiplied: at half alpha a premultiplied red would be near 26, far from the 51
    // expected.
    ExpectSolidColour(picture, 4);
    for (int32_t p = 0; p < picture.width * picture.height; ++p) {
        ASSERT_NEAR(picture.pixels[static_cast<std::size_t>(p) * 4 + 3], 128, 4) << "alpha of pixel " << p;
    }
}

TEST(PictureConversion, ReducedPicturesKeepTheirColour) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::SolidColour10Bit), 0, 0.5f, false));
    const Picture picture = FirstFrame(decoder);
    // The 0.5 given to Open halves 64 x 48 on both sides, and the buffer must shrink with it, to
    // 32 x 24 x 3 + 256 = 2560 bytes.
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 24);
    ExpectSolidColour(picture, 3);
}

int32_t LargestDifference(const Picture& a, const Picture& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    int32_t largest = 0;
    // Leaves out the 256 spare bytes, which are not picture. Adding to i instead of subtracting
    // from the unsigned size keeps a short buffer from wrapping round to a huge limit; with 256
    // bytes or fewer nothing is compared and the result is 0.
    for (std::size_t i = 0; i + 256 < a.pixels.size() && i < b.pixels.size(); ++i) {
        largest = std::max(largest, std::abs(int32_t(a.pixels[i]) - int32_t(b.pixels[i])));
    }
    return largest;
}

TEST(PictureConversion, MotionJpegFastPathAgreesWithFFmpegsDecoder) {
    FFmpegDecoder fast;
    ASSERT_TRUE(fast.Open(PathOf(Clip::MotionJpeg444), 0, 1.0f, false));
    EXPECT_TRUE(fast.scaledJpegAllowed);
    // The counter belongs to no single decoder, so only its growth over this one read counts.
    // Exactly 1 shows that libjpeg really made the picture and no fallback did.
    const uint64_t libjpeg_before = JpegFastPathPicturesDecoded();
    const Picture viaLibjpeg = FirstFrame(fast);
    EXPECT_EQ(JpegFastPathPicturesDecoded() - libjpeg_before, 1u);

    // swscale's road, which the full-chroma converter matches byte for byte
    // (ConversionExactness), with and without its RGBA picture.
    FFmpegDecoder general;
    general.scaledJpegEnabled = false;
    general.fullChromaEnabled = false;
    ASSERT_TRUE(general.Open(PathOf(Clip::MotionJpeg444), 0, 1.0f, false));
    const Picture viaFFmpeg = FirstFrame(general);
    EXPECT_NE(general.secondScaler, nullptr);  // 8-bit 4:4:4 intra goes through RGBA

    // With the RGBA step forbidden the same frame is converted in one call, and the missing second
    // scaler proves it.
    FFmpegDecoder direct;
    direct.scaledJpegEnabled = false;
    direct.fullChromaEnabled = false;
    direct.allowRgbaIntermediate = false;
    ASSERT_TRUE(direct.Open(PathOf(Clip::MotionJpeg444), 0, 1.0f, false));
    const Picture oneStep = FirstFrame(direct);
    EXPECT_EQ(direct.secondScaler, nullptr);

    // The first bound has to cover two different JPEG decoders as well as their conversions. The
    // second compares two conversions of the same decoded frame, so only the rounding of the extra
    // RGBA step is left.
    EXPECT_LE(LargestDifference(viaLibjpeg, viaFFmpeg), 8);
    EXPECT_LE(LargestDifference(viaFFmpeg, oneStep), 2);
}

TEST(PictureConversion, SubsampledMotionJpegLeavesTheFastPathAtTheFirstPicture) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(Clip::MotionJpeg420), 0, 1.0f, false));
    // Open still allows the fast path for this clip; the 4:2:0 sampling turns it down only when
    // the first picture is read. That picture must then come from the general road within the same
    // call, still numbered 0.
    EXPECT_TRUE(decoder.scaledJpegAllowed);
    const Picture picture = FirstFrame(decoder);
    EXPECT_EQ(picture.number, 0);
    EXPECT_TRUE(decoder.scaledJpegFailed);
    EXPECT_FALSE(decoder.scaledJpegAllowed);
}

TEST(PictureConversion, ThreadedConversionGivesTheSamePicture) {
    // swscale's road, which same-size 4:2:0 frames leave for the full-chroma converter.
    FFmpegDecoder single;
    single.fullChromaEnabled = false;
    ASSERT_TRUE(single.Open(PathOf(Clip::H264ClosedGop), 0, 1.0f, false));
    FFmpegDecoder threaded;
    threaded.fullChromaEnabled = false;
    threaded.manyThreads = true;
    ASSERT_TRUE(threaded.Open(PathOf(Clip::H264ClosedGop), 0, 1.0f, false));
    // manyThreads is set before Open, the thread count after it.
    threaded.SetConversionThreads(4);
    const Picture a = FirstFrame(single);
    const Picture b = FirstFrame(threaded);
    // Without this check the comparison could pass with both decoders converting on one thread.
    EXPECT_TRUE(threaded.scalerIsThreaded);
    EXPECT_EQ(LargestDifference(a, b), 0);
}

TEST(PictureConversion, GpuYuvUploadPacksPlanesBehindTheHeader) {
    FFmpegDecoder decoder;
    decoder.gpuYuvWanted = true;
    decoder.gpuYuvToken = 5;  // armed: a decoder packs only with its producer token
    ASSERT_TRUE(decoder.Open(PathOf(Clip::SolidColour10Bit), 0, 1.0f, false));
    const Picture picture = FirstFrame(decoder);
    EXPECT_EQ(decoder.gpuYuvRefusal, kYuvPacked);
    EXPECT_EQ(decoder.gpuYuvSourceFormat, AV_PIX_FMT_YUV422P10LE);
    const std::vector<uint8_t> tag = {0x31, 0x55, 0x59, 0x47};
    ASSERT_GE(picture.pixels.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(picture.pixels.begin(), picture.pixels.begin() + 4), tag);
    // Luma 64 x 48 and two chroma planes of 32 x 48, two bytes a sample, a 64-byte tail.
    EXPECT_EQ(picture.pixels.size(), 64u + 64 * 48 * 2 + 2 * (32 * 48 * 2) + 64u);

    FFmpegDecoder reduced;
    reduced.gpuYuvWanted = true;
    reduced.gpuYuvToken = 5;  // armed: a decoder packs only with its producer token
    ASSERT_TRUE(reduced.Open(PathOf(Clip::SolidColour10Bit), 0, 0.5f, false));
    const Picture rgb = FirstFrame(reduced);
    // A refusal is not a failed read: the same call hands out ordinary RGB, and the code tells why
    // the planes were not packed.
    EXPECT_EQ(reduced.gpuYuvRefusal, kYuvScaled);
    ExpectSolidColour(rgb, 3);

    FFmpegDecoder alpha;
    alpha.gpuYuvWanted = true;
    alpha.gpuYuvToken = 5;  // armed: a decoder packs only with its producer token
    ASSERT_TRUE(alpha.Open(PathOf(Clip::ProRes4444Alpha), 0, 1.0f, false));
    FirstFrame(alpha);
    EXPECT_EQ(alpha.gpuYuvRefusal, kYuvAlpha);
}

// The largest difference in codes between the decoder's RGB of a clip's
// first picture and the colour matrix of its YUV planes (the formula the
// graphics card is held to), over every pixel and channel.
int DistanceFromTheMatrix(Clip clip) {
    FFmpegDecoder planes_decoder;
    planes_decoder.gpuYuvWanted = true;
    planes_decoder.gpuYuvToken = 5;
    EXPECT_TRUE(planes_decoder.Open(PathOf(clip), 0, 1.0f, false));
    const Picture planes = FirstFrame(planes_decoder);
    PlaneLayout header;
    // 256 is more than two 8-bit codes can differ by, so a buffer without planes, or pictures of
    // unequal size, fails whatever bound the caller sets.
    if (!ParsePlanesBuffer(planes.pixels.data(), planes.pixels.size(), header)) return 256;
    // This decoder leaves the planes switch alone and so gives the RGB picture to be judged.
    FFmpegDecoder rgb_decoder;
    EXPECT_TRUE(rgb_decoder.Open(PathOf(clip), 0, 1.0f, false));
    const Picture rgb = FirstFrame(rgb_decoder);
    if (rgb.width != planes.width || rgb.height != planes.height) return 256;
    int worst = 0;
    for (uint32_t y = 0; y < static_cast<uint32_t>(rgb.height); ++y) {
        for (uint32_t x = 0; x < static_cast<uint32_t>(rgb.width); ++x) {
            double exact[3];
            ReferenceYuvToRgb(header, planes.pixels.data(), x, y, exact);
            // Steps three bytes a pixel over tight rows, so it fits only clips without alpha. The
            // formula gives each channel as a fraction of full scale: 0.4 x 255 rounds to 102,
            // which is compared with the byte shown.
            const uint8_t* shown = &rgb.pixels[(static_cast<size_t>(y) * rgb.width + x) * 3];
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(static_cast<int>(std::lround(exact[c] * 255.0)) - shown[c]));
        }
    }
    return worst;
}

// What the processor shows is what the card shows: the conversion of 8-bit
// 4:2:0 and 10-bit 4:2:2 films lands on the matrix within rounding (through
// the scaler's packed-RGB lookup tables it lands up to 3 codes low).
TEST(PictureConversion, MovieColoursLandOnTheColourMatrix) {
    for (const Clip clip : {Clip::SolidColour8Bit, Clip::SolidColour10Bit}) {
        SCOPED_TRACE(static_cast<int>(clip));
        EXPECT_LE(DistanceFromTheMatrix(clip), 1);
    }
}

TEST(GpuYuvLayout, RefusalCodes) {
    struct Case {
        AVPixelFormat format;
        int32_t width, height, outWidth, outHeight;
        uint8_t verdict;
    };
    // By the sum in the first row, 10-bit 4:4:4 needs (1 + 2) x 2 = 6 bytes a pixel and is too
    // heavy. The refused sizes each break one rule: 1921 is odd but unscaled, 960 x 540 is even
    // but reduced, and 16386 is even and unscaled, so only its extent can refuse it.
    const Case cases[] = {
        {AV_PIX_FMT_YUV422P10LE, 1920, 1080, 1920, 1080, kYuvPacked},  // (1 + 2/2) x 2 = 4.0
        {AV_PIX_FMT_YUV444P10LE, 1920, 1080, 1920, 1080, kYuvTooHeavy},
        {AV_PIX_FMT_YUV420P, 1921, 1080, 1921, 1080, kYuvOddSize},
        {AV_PIX_FMT_YUV420P, 1920, 1080, 960, 540, kYuvScaled},
        {AV_PIX_FMT_NV12, 1920, 1080, 1920, 1080, kYuvPacked},
        {AV_PIX_FMT_NV21, 1920, 1080, 1920, 1080, kYuvNotPlain},
        {AV_PIX_FMT_YUVA420P, 1920, 1080, 1920, 1080, kYuvAlpha},
        {AV_PIX_FMT_RGB24, 1920, 1080, 1920, 1080, kYuvNotPlain},
        {AV_PIX_FMT_YUV410P, 1920, 1080, 1920, 1080, kYuvNotPlain},
        {AV_PIX_FMT_YUV420P10BE, 1920, 1080, 1920, 1080, kYuvNotPlain},
        {AV_PIX_FMT_YUV420P, 16386, 1080, 16386, 1080, kYuvBadSize},
    };
    for (const Case& c : cases) {
        const YuvDescription d = DescribeYuvLayout(c.format, c.width, c.height, c.outWidth, c.outHeight);
        EXPECT_EQ(YuvVerdict(d), c.verdict) << av_get_pix_fmt_name(c.format) << " " << c.width << "x" << c.height;
    }
}

TEST(FrameHandOut, CallerAndDecoderExchangeBuffersOfFittingSize) {
    FFmpegDecoder decoder;
    decoder.outWidth = 10;
    decoder.outHeight = 10;
    // 6 MiB, far more than 10 x 10 pixels need. The decoder is never opened, so the buffer and the
    // output size are set by hand.
    const std::size_t picture = 6u << 20;

    decoder.pixels.assign(picture, 7);
    std::vector<uint8_t> roomy;
    roomy.reserve(10u << 20);
    int32_t width = 0, height = 0;
    decoder.TakeFramePixels(roomy, width, height);
    EXPECT_EQ(roomy.size(), picture);
    EXPECT_EQ(roomy.capacity(), picture);  // an exact copy: the oversized buffer is let go
    // The copy leaves the decoder's own buffer filled, which the second hand-out below relies on.
    EXPECT_EQ(decoder.pixels.size(), picture);

    std::vector<uint8_t> fitting;
    // 8 MiB for a 6 MiB picture is close enough to be exchanged, whereas the 10 MiB above was not;
    // the limit lies somewhere between the two.
    fitting.reserve(8u << 20);
    // Noted before the call, because afterwards this allocation should belong to the decoder.
    const uint8_t* fittingBuffer = fitting.data();
    decoder.TakeFramePixels(fitting, width, height);
    EXPECT_EQ(fitting.size(), picture);
    EXPECT_EQ(fitting[0], 7);
    EXPECT_EQ(decoder.pixels.data(), fittingBuffer);  // swapped, not copied
    EXPECT_EQ(width, 10);
}

}  // namespace
