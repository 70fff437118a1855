/*
 * Turns a memory budget into a frame thread count, and estimates the picture size that count
 * depends on.
 */
#include "media/decode/ffmpeg_decoder/pictures_in_flight.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

namespace {

constexpr int32_t kFrameThreadsAnySize = 8;
constexpr int64_t kPicturesAThread = 2;
constexpr int64_t kLargestSampleBytes = 8;

}  // namespace

// At 8,294,400 bytes a picture, 12 threads fit, so 32 asked for become 12; at 33,177,600 only 3
// fit and the floor of 8 applies.
int32_t FrameThreadsFor(int32_t decodeThreads, int64_t pictureBytes) {
    const int64_t fitting = pictureBytes > 0 ? kPicturesInFlightBytes / (kPicturesAThread * pictureBytes) : 0;
    const int64_t allowed = std::max<int64_t>(fitting, kFrameThreadsAnySize);
    return static_cast<int32_t>(std::min<int64_t>(decodeThreads, allowed));
}

int64_t StreamPictureBytes(const AVCodecParameters& parameters) {
    const int64_t bytes =
        av_image_get_buffer_size(static_cast<AVPixelFormat>(parameters.format), parameters.width, parameters.height, 1);
    if (bytes > 0) return bytes;
    // Sizes below 1 count as 1, so the result stays positive.
    return kLargestSampleBytes * std::max(parameters.width, 1) * std::max(parameters.height, 1);
}
