// Pictures of intra-only clips of the film threads decoded several at once
// (picture_batch.h): Motion JPEG, whose decoder in this FFmpeg has no threads,
// and ProRes, which decodes with slice threads only (frame threads would
// change how a seek fills) and so decoded nothing while a frame converted.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/pictures_in_flight.h"
#include "media/decode/ffmpeg_decoder/jpeg_header.h"
#include "platform/threads.h"

namespace {

// Codecs whose pictures each decode alone, the same on any context.
bool BatchesPictures(const AVCodecParameters& parameters) {
    if (parameters.codec_id == AV_CODEC_ID_PRORES) return true;
    return parameters.codec_id == AV_CODEC_ID_MJPEG && !HasOwnMotionJpegQuirks(parameters.codec_tag);
}

}  // namespace

void FFmpegDecoder::OpenPictureBatch(const AVCodecParameters& parameters) {
    ClosePictureBatch();
    const bool suits = manyThreads && hwSurfaceFormat == -1 && !gpuSlot.active && BatchesPictures(parameters);
    const auto processors = static_cast<int32_t>(UsableHardwareThreads());
    const BatchLayout layout = BatchLayoutFor(StreamPictureBytes(parameters), processors);
    if (!suits || layout.contexts < 2) return;
    // Large pictures fill the memory before the processors: their slices share
    // the rest, and never more threads than processors.
    pictureBatch.Open(parameters, layout, processors);
}

void FFmpegDecoder::ClosePictureBatch() {
    pictureBatch.Close();
    batchReadResult = 0;
}

void FFmpegDecoder::FillPictureBatch() {
    while (pictureBatch.HasRoom() && batchReadResult == 0) {
        const int read = av_read_frame(formatContext, packet);
        if (read < 0) {
            batchReadResult = read;  // the loop's next read meets it as it would have
            return;
        }
        if (packet->stream_index == videoStream) {
            pictureBatch.Feed(packet);
            continue;
        }
        if (packet->stream_index == audioStream && audioCodec && resampler) FeedAudioPacket(packet);
        av_packet_unref(packet);
    }
}
