// Frame threads hold two pictures each: more threads than the fixed few only
// while their pictures stay within the memory bound, at any picture size.
#include <cstdint>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/decode/ffmpeg_decoder/pictures_in_flight.h"

namespace {

// Sets only format and size, the fields these cases vary. AV_PIX_FMT_NONE goes through as well and
// stands for a stream whose format is unknown.
int64_t Bytes(AVPixelFormat format, int width, int height) {
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    parameters->format = format;
    parameters->width = width;
    parameters->height = height;
    const int64_t bytes = StreamPictureBytes(*parameters);
    avcodec_parameters_free(&parameters);
    return bytes;
}

struct InFlightCase {
    const char* picture;
    AVPixelFormat format;
    int width, height;
    int32_t decodeThreads;
    int32_t expected;
};

// At 1.5 bytes a pixel for 8-bit 4:2:0, 16 threads at 2560x1440 hold 32 pictures of about 5.5 MB,
// some 177 MB, and are all granted. 13 threads at 4K would hold 26 of about 12.4 MB, some 323 MB,
// and fall back to 8. A request below 8 is not raised: 2 stays 2 even at 8K.
TEST(FrameThreadCount, GrowsWithTheThreadsWhileThePicturesFit) {
    const InFlightCase cases[] = {
        {"1080p 4:2:0, 13 threads", AV_PIX_FMT_YUV420P, 1920, 1080, 13, 13},
        {"1080p 4:2:0, 16 threads", AV_PIX_FMT_YUV420P, 1920, 1080, 16, 16},
        {"1080p 4:2:0, 4 threads", AV_PIX_FMT_YUV420P, 1920, 1080, 4, 4},
        {"2560x1440 4:2:0, 16 threads", AV_PIX_FMT_YUV420P, 2560, 1440, 16, 16},
        {"4K 4:2:0: the fixed few", AV_PIX_FMT_YUV420P, 3840, 2160, 13, 8},
        {"4K 4:2:0 10-bit: the fixed few", AV_PIX_FMT_YUV420P10LE, 3840, 2160, 13, 8},
        {"8K 4:4:4 16-bit: the fixed few", AV_PIX_FMT_YUV444P16LE, 7680, 4320, 16, 8},
        {"8K, 2 threads", AV_PIX_FMT_YUV444P16LE, 7680, 4320, 2, 2},
        {"unknown format: the largest samples", AV_PIX_FMT_NONE, 3840, 2160, 13, 8},
    };
    for (const InFlightCase& c : cases) {
        EXPECT_EQ(FrameThreadsFor(c.decodeThreads, Bytes(c.format, c.width, c.height)), c.expected) << c.picture;
    }
}

TEST(FrameThreadCount, ThreadsBeyondTheFixedFewKeepTheirPicturesWithinTheBound) {
    const int sides[][2] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {4096, 2160}, {7680, 4320}};
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P12LE};
    for (const auto& side : sides) {
        for (const AVPixelFormat format : formats) {
            const int64_t bytes = Bytes(format, side[0], side[1]);
            // Asking for 64 makes the memory bound, not the request, the limit for large pictures.
            const int32_t threads = FrameThreadsFor(64, bytes);
            EXPECT_GE(threads, 8);
            // Eight threads are granted whatever the picture size, even where their 16 pictures
            // exceed the bound, so the bound is checked only above eight.
            if (threads > 8) {
                EXPECT_LE(2 * threads * bytes, kPicturesInFlightBytes) << side[0] << "x" << side[1] << " " << format;
            }
        }
    }
}

}  // namespace
