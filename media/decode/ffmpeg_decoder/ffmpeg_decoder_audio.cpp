// The sound met while decoding video: decoded, resampled to stereo float at
// 48 kHz and handed to the decoder's audio sink at its place on the timeline.
#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace {

// Packets of the sound stream go in through FeedAudioPacket. DrainAudio then pulls out the frames
// the decoder has ready, has ResampleAudio convert each into the shared audioSamples buffer and
// passes that buffer to the sink. audioWritePosition carries the running place from one frame to
// the next, so frames join up even when their timestamps are slightly off. The next frame
// overwrites the buffer, so a sink must use or copy the samples before it returns.
constexpr int kAudioRate = 48000;
constexpr int kChannels = 2;
constexpr int64_t kFlushFrames = 1024;
// A timestamp that strays less than half a second from the running position
// does not move it: small jitter would otherwise click.
constexpr int64_t kResyncSamples = 24000;

}  // namespace

void FFmpegDecoder::FeedAudioPacket(AVPacket* audioPacket) {
    const int64_t stamp = audioPacket->dts != AV_NOPTS_VALUE ? audioPacket->dts : audioPacket->pts;
    if (resumingSound_) {
        // The first packet past the last fed stamp, or one without a stamp, ends the passing over.
        if (stamp != AV_NOPTS_VALUE && lastFedAudioStamp_ != AV_NOPTS_VALUE && stamp <= lastFedAudioStamp_) return;
        resumingSound_ = false;
    }
    if (stamp != AV_NOPTS_VALUE) lastFedAudioStamp_ = stamp;
    int sent = avcodec_send_packet(audioCodec, audioPacket);
    // A full decoder refuses the packet until its frames are taken out, so it is drained and the
    // same packet sent once more.
    if (sent == AVERROR(EAGAIN)) {
        DrainAudio();
        sent = avcodec_send_packet(audioCodec, audioPacket);
    }
    if (sent >= 0) DrainAudio();
}

int32_t FFmpegDecoder::ResampleAudio(const AVFrame* audio) {
    if (!resampler) return 0;
    const int64_t delay = swr_get_delay(resampler, kAudioRate);
    int64_t capacity = delay + kFlushFrames;
    if (audio) {
        const int inputRate = audio->sample_rate > 0 ? audio->sample_rate : kAudioRate;
        // Rounded up so that the output fits: 1024 samples at 44100 Hz need room for 1115 at 48
        // kHz, plus what the resampler still holds.
        capacity = delay + av_rescale_rnd(audio->nb_samples, kAudioRate, inputRate, AV_ROUND_UP);
    }
    if (capacity <= 0) return 0;
    const std::size_t needed = static_cast<std::size_t>(capacity) * kChannels;
    if (audioSamples.size() < needed) audioSamples.resize(needed);
    uint8_t* output = reinterpret_cast<uint8_t*>(audioSamples.data());
    const int produced =
        swr_convert(resampler, &output, static_cast<int>(capacity),
                    audio ? const_cast<const uint8_t**>(audio->extended_data) : nullptr, audio ? audio->nb_samples : 0);
    return std::max(produced, 0);
}

void FFmpegDecoder::DrainAudio() {
    if (!audioCodec || !audioFrame) return;
    const double timeBase = av_q2d(formatContext->streams[audioStream]->time_base);
    while (avcodec_receive_frame(audioCodec, audioFrame) == 0) {
        if (audioCodec->sample_rate < 1 || !audioSink) continue;
        const int32_t count = ResampleAudio(audioFrame);
        if (count < 1) continue;
        int64_t position = audioWritePosition;
        int64_t timestamp = audioFrame->best_effort_timestamp;
        if (timestamp == AV_NOPTS_VALUE) timestamp = audioFrame->pts;
        if (timestamp != AV_NOPTS_VALUE && (lastAudioTimestamp == AV_NOPTS_VALUE || lastAudioTimestamp < timestamp)) {
            const int64_t placed =
                static_cast<int64_t>((static_cast<double>(timestamp) * timeBase - startSeconds) * kAudioRate);
            if (lastAudioTimestamp == AV_NOPTS_VALUE) {
                // A first frame from before the video's start keeps the running position instead
                // of a negative one.
                if (placed >= 0) position = placed;
            } else if (std::llabs(placed - position) > kResyncSamples) {
                position = placed;
            }
            lastAudioTimestamp = timestamp;
        }
        position = std::max<int64_t>(position, 0);
        audioWritePosition = position + count;
        audioSink(audioSamples.data(), count, position);
    }
}
