/*
 * Decodes a clip's audio from its start and places it in a whole-track vector, a waveform or both.
 * ExtractClipAudio borrows the decoder: it mutes the other streams, rewinds, swaps in its own sink
 * and lets DecodePackets run until the end, a stop or too many read errors. Afterwards it puts the
 * sink and stream choices back and rewinds again, so the decoder's earlier read position is not
 * kept.
 */
#include "playback/audio/audio_clip_decode.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "foundation/debug_log.h"
#include "playback/audio/audio_waveforms.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace {

// Packets read between two questions whether to stop.
constexpr int32_t kPacketsPerStopCheck = 64;

// Grows the whole track to hold frames up to `end_frame`; false (and the
// track emptied) when the memory is refused.
bool GrowWholeTrack(std::vector<float>& whole, int64_t end_frame) {
    // Two floats per frame: sound up to frame 1000 needs 2000 values.
    const auto end = static_cast<std::size_t>(end_frame * 2);
    if (whole.size() >= end) return true;
    try {
        // The zero fill leaves silence wherever the delivered positions skip frames.
        whole.resize(end, 0.0f);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<float>().swap(whole);
    return false;
}

// Places delivered sound into the whole-track vector and the waveform. A
// refused allocation drops the whole track for good; the waveform goes on.
void PlaceSound(ClipAudioOutput& output, const float* samples, int32_t count, int64_t position) {
    if (position < 0 || position >= output.frame_limit || count <= 0) return;
    // With a limit of 1000 frames, 200 frames at position 900 are cut to 100.
    count = static_cast<int32_t>(std::min<int64_t>(count, output.frame_limit - position));
    if (output.samples && !GrowWholeTrack(*output.samples, position + count)) {
        // This is the sink's own copy of the output, so the cleared pointer lasts for later
        // deliveries while the caller's struct stays as it was. The caller learns of it through
        // samples_refused.
        output.samples = nullptr;
        if (output.samples_refused) *output.samples_refused = true;
    }
    if (output.samples) {
        std::memcpy(output.samples->data() + position * 2, samples,
                    static_cast<std::size_t>(count) * 2 * sizeof(float));
    }
    if (output.waveform) AddWaveformPeaks(*output.waveform, samples, count, position);
}

void RewindAudio(FFmpegDecoder& decoder) {
    AVStream* stream = decoder.formatContext->streams[decoder.audioStream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(decoder.formatContext, decoder.audioStream, start, AVSEEK_FLAG_BACKWARD) < 0) {
        // If the timestamp seek fails, falls back to the first byte of the file.
        av_seek_frame(decoder.formatContext, -1, 0, AVSEEK_FLAG_BYTE);
    }
    // Drops sound from the old position and also ends the draining state that DecodePackets leaves
    // behind; without it the codec would take no new packets.
    avcodec_flush_buffers(decoder.audioCodec);
}

// Only the audio stream is demuxed while extracting; the old choices come back after.
std::vector<AVDiscard> ReadOnlyAudio(AVFormatContext* context, int32_t audio_stream) {
    std::vector<AVDiscard> kept;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        kept.push_back(context->streams[i]->discard);
        if (static_cast<int32_t>(i) != audio_stream) context->streams[i]->discard = AVDISCARD_ALL;
    }
    return kept;
}

void RestoreDiscards(AVFormatContext* context, const std::vector<AVDiscard>& kept) {
    for (unsigned i = 0; i < context->nb_streams && i < kept.size(); ++i) context->streams[i]->discard = kept[i];
}

void DecodePackets(FFmpegDecoder& decoder, AVPacket* packet, const std::function<bool()>& stop) {
    int32_t failures = 0;
    for (int32_t packets = 1;; ++packets) {
        // Counting starts at 1 and includes failed reads, so the first question comes before the
        // 64th read.
        if (stop && packets % kPacketsPerStopCheck == 0 && stop()) break;
        const int read = av_read_frame(decoder.formatContext, packet);
        if (read == AVERROR_EOF) break;
        if (read < 0) {
            if (++failures > kAudioReadErrorLimit) {
                WriteErrorLog("[FFmpegDecoder] ExtractAllAudio: Too many consecutive errors, aborting.");
                break;
            }
            // A read error may pass (a network file catching up): a moment before the next try.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Only failures in a row count towards the limit.
        failures = 0;
        if (packet->stream_index == decoder.audioStream) {
            int sent = avcodec_send_packet(decoder.audioCodec, packet);
            // EAGAIN means the codec wants its finished frames taken first, so the same packet is
            // sent again after draining.
            if (sent == AVERROR(EAGAIN)) {
                decoder.DrainAudio();
                sent = avcodec_send_packet(decoder.audioCodec, packet);
            }
            if (sent >= 0) decoder.DrainAudio();
        }
        // Every successful read holds a reference, including packets of other streams.
        av_packet_unref(packet);
    }
    // The decoder's and the resampler's last buffered sound.
    avcodec_send_packet(decoder.audioCodec, nullptr);
    // The null packet started the codec's drain, so this fetches its last frames. They must pass
    // through the resampler before its own tail is asked for.
    decoder.DrainAudio();
    const int32_t tail = decoder.ResampleAudio(nullptr);
    if (tail > 0 && decoder.audioSink) {
        decoder.audioSink(decoder.audioSamples.data(), tail, decoder.audioWritePosition);
        decoder.audioWritePosition += tail;
    }
}

}  // namespace

int64_t ClipAudioDurationMicroseconds(const FFmpegDecoder& decoder) {
    if (!decoder.formatContext || decoder.audioStream < 0) return 0;
    const AVStream* stream = decoder.formatContext->streams[decoder.audioStream];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // For example, 480000 ticks of 1/48000 s become 10000000 microseconds. The container's
        // duration below is already in that unit.
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, AV_TIME_BASE});
    }
    const int64_t container = decoder.formatContext->duration;
    return container != AV_NOPTS_VALUE && container > 0 ? container : 0;
}

bool ExtractClipAudio(FFmpegDecoder& decoder, const ClipAudioOutput& output) {
    if (!decoder.formatContext || decoder.audioStream < 0 || !decoder.audioCodec || !decoder.audioFrame ||
        !decoder.resampler) {
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    if (!packet) return false;
    const std::vector<AVDiscard> discards = ReadOnlyAudio(decoder.formatContext, decoder.audioStream);
    RewindAudio(decoder);
    swr_init(decoder.resampler);  // drops sound buffered by earlier reads
    AudioSink kept_sink = std::move(decoder.audioSink);
    decoder.audioSink = [placed = output](const float* samples, int32_t count, int64_t position) mutable {
        PlaceSound(placed, samples, count, position);
    };
    decoder.audioWritePosition = 0;
    decoder.lastAudioTimestamp = AV_NOPTS_VALUE;

    DecodePackets(decoder, packet, output.stop);

    // The temporary sink points at the caller's buffers and must not outlive this call.
    decoder.audioSink = std::move(kept_sink);
    decoder.audioWritePosition = 0;
    decoder.lastAudioTimestamp = AV_NOPTS_VALUE;
    RestoreDiscards(decoder.formatContext, discards);
    RewindAudio(decoder);
    swr_init(decoder.resampler);
    av_packet_free(&packet);
    // Also true after a stop or too many read errors: the result says that extraction ran, not
    // that it reached the end.
    return true;
}
