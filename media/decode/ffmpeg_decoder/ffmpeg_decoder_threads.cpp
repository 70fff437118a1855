// Which threads decode: frame threads give playback its throughput, but hold
// every picture back until each of them has taken a packet. A picture wanted
// near its key frame after a seek comes from slice threads instead, and
// reading on hands the clip to frame threads from that key frame. An opening
// starts on frame threads: its first picture waits for the pictures the codec
// reorders behind it, which frame threads decode side by side where slice
// threads take them one after another (one thread for a one-slice picture),
// and reading on would decode them all again. The sound goes on through the
// hand-over as if nothing happened: its seek keeps the sound's decoder and
// place, and feeds only the sound not fed before.
#include <algorithm>
#include <optional>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/decode/ffmpeg_decoder/codec_free_worker.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/pictures_in_flight.h"
#include "platform/thread_priority_switch.h"

int32_t FFmpegDecoder::FrameThreadCount() const {
    return FrameThreadsFor(decodeThreads, StreamPictureBytes(*formatContext->streams[videoStream]->codecpar));
}

void FFmpegDecoder::FreeVideoCodec(AVCodecContext*& context) {
    if (context && (context->active_thread_type & FF_THREAD_FRAME) != 0) {
        FreeCodecOffThread(context);
        context = nullptr;
    } else {
        avcodec_free_context(&context);
    }
}

AVCodecContext* FFmpegDecoder::OpenThreadedCodec(int threadType, int32_t threadCount) const {
    const AVCodecParameters* parameters = formatContext->streams[videoStream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    AVCodecContext* context = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!context || avcodec_parameters_to_context(context, parameters) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->opaque = videoCodec->opaque;
    context->thread_type = threadType;
    context->thread_count = threadCount;
    std::optional<NormalPriorityForNewThreads> threadsAtNormal;
    if (threadCount != 1) threadsAtNormal.emplace();  // its threads start at normal priority, as on Windows
    if (avcodec_open2(context, decoder, nullptr) < 0) avcodec_free_context(&context);
    return context;
}

void FFmpegDecoder::UseFrameThreads() {
    if (!sliceThreadsNow_) return;
    if (!otherVideoCodec_) otherVideoCodec_ = OpenThreadedCodec(FF_THREAD_FRAME | FF_THREAD_SLICE, FrameThreadCount());
    if (!otherVideoCodec_) {
        sliceThreadsNow_ = false;  // stays on slice threads for good
        sliceThreadsForSeeks_ = false;
        return;
    }
    avcodec_flush_buffers(videoCodec);
    std::swap(videoCodec, otherVideoCodec_);
    sliceThreadsNow_ = false;
}

// The slice-threaded context is made at the first seek that wants it: an
// opening that plays on never pays for it.
void FFmpegDecoder::UseSliceThreads() {
    if (sliceThreadsNow_ || !sliceThreadsForSeeks_) return;
    if (!otherVideoCodec_) otherVideoCodec_ = OpenThreadedCodec(FF_THREAD_SLICE, decodeThreads);
    if (!otherVideoCodec_) {
        sliceThreadsForSeeks_ = false;  // frame threads for good
        return;
    }
    avcodec_flush_buffers(videoCodec);
    std::swap(videoCodec, otherVideoCodec_);
    sliceThreadsNow_ = true;
}

void FFmpegDecoder::ChooseThreadsToLandOn(int32_t target) {
    if (!sliceThreadsForSeeks_) return;  // one kind of threads only
    // Fewer frames from the key frame than frame threads take to fill: slice threads are there first.
    const int32_t fromKeyframe = target - std::max(KeyframeAtOrBefore(target), 0);
    if (fromKeyframe < FrameThreadCount()) {
        UseSliceThreads();
    } else {
        UseFrameThreads();
    }
}

void FFmpegDecoder::KeepFrameThreadsOnly() {
    UseFrameThreads();
    FreeVideoCodec(otherVideoCodec_);
    sliceThreadsNow_ = false;
    sliceThreadsForSeeks_ = false;
}

void FFmpegDecoder::HandOverToFrameThreads() {
    if (!sliceThreadsNow_ || pendingSeekFrame >= 0 || holdingFrame || frameAfterLastRead <= 0) return;
    if (frameAfterLastRead >= frameCount) return;  // the clip's end: slice threads say so without a seek
    UseFrameThreads();
    if (sliceThreadsNow_ || !otherVideoCodec_) return;
    // The frame threads hold no reference pictures yet: they decode again from the key frame.
    pendingSeekFrame = frameAfterLastRead;
    handingOver_ = true;
}
