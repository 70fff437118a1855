/*
 * Sets up, empties and reopens a decoder, and answers small questions about its sound and its
 * conversion threads. Close frees the clip's resources and puts the per-clip fields back to their
 * unset values, so the same object can take another clip. The destructor runs Close and then frees
 * the one packet that Close keeps allocated. Reopen sends the current path and settings through
 * Open again and carries the sound sink across.
 */
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

#include <algorithm>
#include <atomic>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixfmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "foundation/frame_memory_state.h"
#include "platform/test_hooks.h"
#include "foundation/thread_names.h"
#include "media/decode/camera_raw/camera_raw_backends.h"

namespace {

constexpr int32_t kMaxConversionThreads = 8;

template <typename T>
void ReleaseVector(std::vector<T>& values) {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<T>().swap(values);
}

}  // namespace

// Timestamps start at the no-value mark because 0 is a valid timestamp.
FFmpegDecoder::FFmpegDecoder()
    : lastAudioTimestamp(AV_NOPTS_VALUE),
      startTimestamp(AV_NOPTS_VALUE),
      outputFormat(AV_PIX_FMT_RGBA),
      lastFedAudioStamp_(AV_NOPTS_VALUE),
      lastPacketDts_(AV_NOPTS_VALUE) {}

FFmpegDecoder::~FFmpegDecoder() {
    Close();
    av_packet_free(&heldPacket);
    for (const std::unique_ptr<CameraRawBackend>& backend : cameraRawBackends)
        if (backend) backend->Release();
}

void FFmpegDecoder::Close() {
    if (gpuSlot.active || gpuSlot.slot) gpuSlot.ReleaseForClose();

    for (const std::unique_ptr<CameraRawBackend>& backend : cameraRawBackends)
        if (backend) backend->Release();
    cameraRawOpen = CameraRawKind::None;
    cameraRawLastFrame = -1;

    avformat_close_input(&formatContext);

    FreeVideoCodec(videoCodec);
    FreeVideoCodec(otherVideoCodec_);
    sliceThreadsNow_ = false;
    sliceThreadsForSeeks_ = false;
    handingOver_ = false;
    resumingSound_ = false;
    lastFedAudioStamp_ = AV_NOPTS_VALUE;
    avcodec_free_context(&audioCodec);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    av_frame_free(&rgbFrame);
    av_packet_free(&packet);
    packetHeld = false;
    // Only the packet's data is dropped here; the packet itself stays allocated until the
    // destructor.
    if (heldPacket) av_packet_unref(heldPacket);
    ClosePictureBatch();
    sws_freeContext(scaler);
    // Unlike the av_*_free calls, sws_freeContext takes the pointer by value, so it must be nulled
    // by hand or a second Close, such as the destructor's, would free it twice.
    scaler = nullptr;
    sws_freeContext(secondScaler);
    secondScaler = nullptr;
    scalerIsThreaded = false;
    av_frame_free(&rgbaFrame);
    av_frame_free(&widenedFrame);
    swr_free(&resampler);

    scaledJpegAllowed = false;
    scaledJpegFailed = false;
    jpegFastPathUsed = false;  // the next clip's first pictures decide for that clip
    ReleaseVector(rgbaPixels);
    ReleaseVector(pixels);
    ReleaseVector(audioSamples);
    scalerSourceFormat = -1;
    scalerSourceWidth = -1;
    scalerSourceHeight = -1;
    lastAudioTimestamp = AV_NOPTS_VALUE;
    hwSurfaceFormat = -1;
    hasAlpha = false;
    highBitDepth = false;
    outWidth = outHeight = 0;
    sourceWidth = sourceHeight = 0;
    frameCount = 0;
    frameCountSource = 0;
    lastReadStatus = kReadOk;
    lastError = 0;
    pendingSeekFrame = -1;
    seekLanding = kSeekLandedNowhere;
    nextFrameNumber = 0;
    frameAfterLastRead = 0;
    frameCountCounted = false;
    holdingFrame = false;
    heldFrameNumber = 0;
    keyframeNumbers.clear();
    keyframeIndexBuilt = false;
    audioWritePosition = 0;
    startSeconds = 0.0;
    startTimestamp = AV_NOPTS_VALUE;
    videoStream = -1;
    audioStream = -1;
    lastPacketDts_ = AV_NOPTS_VALUE;
}

bool FFmpegDecoder::Reopen() {
    AudioSink keptSink = audioSink;
    // A copy, so Open's argument does not change if the member is rewritten during the opening.
    const std::string clipPath = path;
    const bool opened = Open(clipPath, decodeThreads, proxyScale, useHardwareDecode);
    // The sink is put back even when Open fails.
    audioSink = std::move(keptSink);
    return opened;
}

bool FFmpegDecoder::HasAudio() const {
    // A camera-raw clip can have an audio stream and still answer false, when its back end does
    // not take sound from the container.
    if (CameraRawClipOpen() && !CameraRawOpeningOf(cameraRawOpen)->sound_from_container) return false;
    return audioStream != -1;
}

// Half the processors, from 1 to 8, less when other threads need room: 16 processors give 8, but
// with 10 other threads 16 - 10 - 2 leaves 4. The result never falls below 1.
int32_t FFmpegDecoder::ConversionThreadsFor(int32_t processors, int32_t otherThreads) {
    int32_t threads = std::clamp(processors / 2, 1, kMaxConversionThreads);
    if (otherThreads > 0) threads = std::max(1, std::min(threads, processors - otherThreads - 2));
    return threads;
}

// Simulates running out of memory for tests: with a period of 3, the 3rd, 6th and 9th calls throw.
// A period of 1 or less turns it off.
void FFmpegDecoder::CheckAllocationRefusal() {
    if (!CurrentThreadFrameMemory().isFrameMemoryThread) return;
    const int32_t period = ActiveTestHooks().allocation_refusal_period;
    if (period <= 1) return;
    // One count for the whole process, so calls from different decoders and threads add up;
    // threads not marked for frame memory returned earlier and are not counted.
    static std::atomic<uint64_t> calls{0};
    if ((calls.fetch_add(1) + 1) % static_cast<uint64_t>(period) == 0) throw std::bad_alloc();
}
