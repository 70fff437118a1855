// The decoder's conversion to packed RGB must give the same bytes however it
// is run: on one thread or cut across many, through swscale or the
// full-chroma converter, for every pixel format the movie readers hand over.
// The reference is a plain one-thread swscale call with the decoder's flags
// on the very frame the decoder converted, widened and through RGBA where
// swscale alone would go that way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/picture_conversion/widened_chroma.h"
#include "tests/support/shared_sample.h"

namespace {

// Not a multiple of 16 in either direction, so slices and chroma rows end off the blocks.
const std::string kExactnessPattern = "testsrc2=size=642x362:rate=24";
constexpr int kExactnessFrames = 3;

struct FormatMovie {
    const char* name;  // the shared sample's file name
    const char* codec;
    const char* pixelFormat;  // what the encoder is asked for
    const char* decoded;      // what the reader must hand the converter
    bool fullChroma;          // converted without swscale
};

const FormatMovie kFormatMovies[] = {
    {"exact_420.mp4", "libx264", "yuv420p", "yuv420p", true},
    {"exact_422.mp4", "libx264", "yuv422p", "yuv422p", true},
    {"exact_444.mp4", "libx264", "yuv444p", "yuv444p", true},
    {"exact_444_10.mp4", "libx264", "yuv444p10le", "yuv444p10le", true},
    {"exact_420_10.mp4", "libx264", "yuv420p10le", "yuv420p10le", true},
    {"exact_prores.mov", "prores_ks", "yuv422p10le", "yuv422p10le", true},
    {"exact_prores4444.mov", "prores_ks", "yuva444p10le", "yuva444p12le", true},
    {"exact_prores4444_opaque.mov", "prores_ks", "yuv444p10le", "yuv444p12le", true},
    {"exact_mjpeg420.avi", "mjpeg", "yuvj420p", "yuvj420p", true},
    {"exact_mjpeg422.avi", "mjpeg", "yuvj422p", "yuvj422p", true},
    {"exact_mjpeg444.avi", "mjpeg", "yuvj444p", "yuvj444p", true},
    {"exact_dnxhr.mov", "dnxhd", "yuv422p", "yuv422p", true},
    {"exact_ffv1_444.mkv", "ffv1", "yuv444p", "yuv444p", true},
    {"exact_utvideo_gbrp.avi", "utvideo", "gbrp", "gbrp", false},
    {"exact_qtrle.mov", "qtrle", "rgb24", "rgb24", false},
};

std::string MovieOf(const FormatMovie& movie) {
    std::vector<std::string> recipe = {
        "-f", "lavfi", "-i", kExactnessPattern, "-frames:v", std::to_string(kExactnessFrames), "-c:v", movie.codec};
    if (std::string(movie.codec) == "dnxhd") recipe.insert(recipe.end(), {"-profile:v", "dnxhr_lb"});
    if (std::string(movie.codec) == "prores_ks") {
        const bool full = std::string(movie.pixelFormat).find("444") != std::string::npos;
        recipe.insert(recipe.end(), {"-profile:v", full ? "4" : "3"});
    }
    recipe.insert(recipe.end(), {"-pix_fmt", movie.pixelFormat, testsupport::kSampleOut});
    return testsupport::SharedSample(movie.name, testsupport::FFmpegRecipe(recipe));
}

struct SwsFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using Converter = std::unique_ptr<SwsContext, SwsFree>;

Converter PlainConverter(int width, int height, int from, int to, int flags) {
    return Converter(sws_getContext(width, height, static_cast<AVPixelFormat>(from), width, height,
                                    static_cast<AVPixelFormat>(to), flags, nullptr, nullptr, nullptr));
}

std::vector<uint8_t> PlainConvert(SwsContext* context, const uint8_t* const* planes, const int* strides, int width,
                                  int height, int to) {
    std::vector<uint8_t> bytes(
        static_cast<std::size_t>(av_image_get_buffer_size(static_cast<AVPixelFormat>(to), width, height, 1)));
    uint8_t* data[4] = {};
    int lines[4] = {};
    av_image_fill_arrays(data, lines, bytes.data(), static_cast<AVPixelFormat>(to), width, height, 1);
    sws_scale(context, planes, strides, 0, height, data, lines);
    return bytes;
}

// 8-bit planar YUV without subsampling or alpha from an intra-only clip went
// through an RGBA picture on swscale's road.
bool WentThroughRgba(const FFmpegDecoder& decoder, const AVFrame& frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const bool plainYuv = (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && !(desc->flags & AV_PIX_FMT_FLAG_RGB) &&
                          !(desc->flags & AV_PIX_FMT_FLAG_ALPHA) && desc->nb_components == 3 &&
                          desc->log2_chroma_w == 0 && desc->log2_chroma_h == 0 && desc->comp[0].depth == 8;
    return decoder.allowRgbaIntermediate && decoder.intraOnly && plainYuv;
}

// The bytes the decoder's frame gives through swscale on one thread. Chroma
// halved across is converted from its widened form with full-chroma output.
std::vector<uint8_t> ReferencePicture(const FFmpegDecoder& decoder) {
    const bool widen = WidenedChromaFormat(decoder.frame->format) >= 0 && !decoder.hasAlpha;
    const std::unique_ptr<AVFrame, void (*)(AVFrame*)> widened(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    if (widen) EXPECT_TRUE(WidenChroma(*decoder.frame, *widened));
    const AVFrame* frame = widen ? widened.get() : decoder.frame;
    // Full size: never the shrinking filter.
    const int flags = SWS_BILINEAR | SWS_ACCURATE_RND | (widen ? SWS_FULL_CHR_H_INT : 0);
    const int w = frame->width, h = frame->height;
    if (!WentThroughRgba(decoder, *frame)) {
        const Converter direct = PlainConverter(w, h, frame->format, decoder.outputFormat, flags);
        return PlainConvert(direct.get(), frame->data, frame->linesize, w, h, decoder.outputFormat);
    }
    const Converter first = PlainConverter(w, h, frame->format, AV_PIX_FMT_RGBA, flags);
    std::vector<uint8_t> rgba = PlainConvert(first.get(), frame->data, frame->linesize, w, h, AV_PIX_FMT_RGBA);
    const uint8_t* planes[4] = {rgba.data()};
    const int strides[4] = {w * 4};
    const Converter second = PlainConverter(w, h, AV_PIX_FMT_RGBA, decoder.outputFormat, flags);
    return PlainConvert(second.get(), planes, strides, w, h, decoder.outputFormat);
}

TEST(ConversionExactness, EveryReaderFormatMatchesThePlainConversionOnAnyThreadCount) {
    for (const FormatMovie& movie : kFormatMovies) {
        const std::string path = MovieOf(movie);
        ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << movie.name;
        for (const int32_t threads : {1, 3, 8, 13}) {
            SCOPED_TRACE(std::string(movie.name) + " on " + std::to_string(threads) + " threads");
            FFmpegDecoder decoder;
            decoder.manyThreads = threads > 1;
            decoder.scaledJpegEnabled = false;  // the row decoder is a different road with its own checks
            ASSERT_TRUE(decoder.Open(path, 0, 1.0f, false));
            decoder.SetConversionThreads(threads);
            std::vector<uint8_t> pixels;
            int32_t width = 0, height = 0, number = 0;
            for (int i = 0; i < kExactnessFrames; ++i) {
                ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
                ASSERT_NE(decoder.frame, nullptr);
                EXPECT_STREQ(av_get_pix_fmt_name(static_cast<AVPixelFormat>(decoder.frame->format)), movie.decoded);
                EXPECT_EQ(decoder.fullChromaConverted, movie.fullChroma);
                if (!movie.fullChroma) EXPECT_EQ(decoder.scalerIsThreaded, threads > 1);
                const std::vector<uint8_t> expected = ReferencePicture(decoder);
                ASSERT_GE(pixels.size(), expected.size());
                std::size_t differing = 0;
                for (std::size_t b = 0; b < expected.size(); ++b) differing += pixels[b] != expected[b];
                EXPECT_EQ(differing, 0u) << "frame " << number << " of " << width << "x" << height;
            }
        }
    }
}

}  // namespace
