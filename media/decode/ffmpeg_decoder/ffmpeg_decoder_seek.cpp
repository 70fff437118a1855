// Seeking to a frame by number. The container is sought backward to the
// frame's time, then frames are decoded up to the target. A frame is taken
// only when decoding started at a key frame at or before the target: a seek
// that lands after the target (B-frames, closed GOPs), or only reaches the
// leading pictures of an open GOP, goes further back and tries again.
//
// Two fallbacks keep a seek short: after 300 decoded frames, or when the clip
// ends first, the seek settles on the last trustworthy frame it decoded. That
// frame is always held under the number it really has, and `seekLanding`
// says that it is not the frame asked for: a caller never takes it for the
// target. Seeks that must resume exactly (after a read error) have no limit.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_owners.h"
#include "media/decode/ffmpeg_decoder/media_container.h"

namespace {

constexpr const char* kSeekTag = "[FFmpegDecoder] SeekToFrame: ";
// Seeks that land after the target before decoding from the start instead.
constexpr int32_t kMaxSeekAttempts = 8;
// Frames a public seek decodes before it settles on the last one.
constexpr int64_t kSafetyLimitFrames = 300;
constexpr int kSeekAudioRate = 48000;

enum class SeekOutcome {
    Reached,       // the held frame is the target (or, asked for, the key frame before it)
    LimitReached,  // the safety limit: the last trustworthy frame is held
    EndReached,    // the clip ended first: its last trustworthy frame is held
    LandedAfter,
    EndOfClip,  // the clip ended and nothing trustworthy was decoded
    ReadFailed,
    OutOfMemory,
    CardFailed,
    Stopped,
};

// The allocation-refusal test hook: on a thread that takes part, a refusal
// turns the frame just received into a memory failure.
bool RefusedByTestHook() {
    try {
        FFmpegDecoder::CheckAllocationRefusal();
        return false;
    } catch (const std::bad_alloc&) {
        return true;
    }
}

}  // namespace

struct DecoderSeek {
    FFmpegDecoder& d;
    const int32_t target;
    const std::function<bool()>& stop;
    const bool stopAtKeyframe;
    const int64_t limit;  // 0: decode on to the target however far it is
    AVFrame* const fallback;
    bool soundGoesOn;                       // the sound's decoder and place are kept, and new sound fed on the way
    int64_t keyTimestamp = AV_NOPTS_VALUE;  // of the first key packet after the seek
    int readError = 0;
    int64_t packetsSent = 0;  // to the codec by the last pass
    // The last trustworthy picture decoded: in `fallback`, or as the kept packet.
    bool haveFallback = false;
    bool fallbackIsPacket = false;
    int32_t fallbackNumber = -1;

    bool Run() {
        if (d.frameCountCounted || d.seekingDisabled) return FromStart();  // no usable timing: from the start
        AVStream* stream = d.formatContext->streams[d.videoStream];
        const double timeBase = av_q2d(stream->time_base);
        const int64_t start = d.startTimestamp == AV_NOPTS_VALUE ? 0 : d.startTimestamp;
        const double ticksPerFrame = 1.0 / d.frameRate / timeBase;
        int64_t seekTimestamp = start + static_cast<int64_t>(std::floor(target * ticksPerFrame));
        int64_t stepBack = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(2.0 * ticksPerFrame)));
        for (int32_t attempt = 0; attempt < kMaxSeekAttempts; ++attempt) {
            if (d.formatContext->pb) d.formatContext->pb->error = 0;  // a read error before must not end this seek
            if (av_seek_frame(d.formatContext, d.videoStream, seekTimestamp, AVSEEK_FLAG_BACKWARD) < 0) {
                return FromStart();
            }
            Prepare();
            const SeekOutcome outcome = DecodeToTarget();
            if (outcome != SeekOutcome::LandedAfter) return Finish(outcome);
            // Go back before the key frame that was found, further each time.
            const int64_t beforeKey = keyTimestamp != AV_NOPTS_VALUE ? keyTimestamp - 1 : seekTimestamp;
            seekTimestamp = std::min(beforeKey, seekTimestamp - stepBack);
            stepBack *= 2;
        }
        return FromStart();
    }

    bool FromStart() {
        const int64_t keptCount = d.frameCount;
        const int32_t keptSource = d.frameCountSource;
        if (!d.Reopen()) {
            d.lastReadStatus = kReadFailed;
            return false;
        }
        d.frameCount = keptCount;
        d.frameCountSource = keptSource;
        d.frameAfterLastRead = -1;
        soundGoesOn = false;  // the clip opened again with a new sound decoder
        Prepare();
        d.nextFrameNumber = 0;  // decoding starts at the first frame: untimed frames count from 0
        const SeekOutcome outcome = DecodeToTarget();
        if (outcome == SeekOutcome::LandedAfter) {
            WriteDecoderLine(std::string(kSeekTag) + "no key frame of the clip leads to frame " +
                             std::to_string(target) + ".");
            d.lastReadStatus = kReadDecodeFailed;
            return false;
        }
        return Finish(outcome);
    }

    void Prepare() {
        avcodec_flush_buffers(d.videoCodec);
        d.pictureBatch.Drop();
        d.batchReadResult = 0;
        if (soundGoesOn) {
            d.resumingSound_ = true;  // each pass reads again sound fed before
        } else {
            StartSoundAtTarget();
        }
        d.holdingFrame = false;
        d.packetHeld = false;
        av_packet_unref(d.heldPacket);
        d.nextFrameNumber = target;
        keyTimestamp = AV_NOPTS_VALUE;
        DropFallback();
    }

    void StartSoundAtTarget() {
        if (d.audioCodec) avcodec_flush_buffers(d.audioCodec);
        d.audioWritePosition = static_cast<int64_t>(target / d.frameRate * kSeekAudioRate);
        d.lastAudioTimestamp = AV_NOPTS_VALUE;
        d.resumingSound_ = false;
    }

    void DropFallback() {
        av_frame_unref(fallback);
        haveFallback = false;
        fallbackIsPacket = false;
        fallbackNumber = -1;
    }

    // The frame just received (in d.frame) becomes the fallback.
    void KeepFrame(int32_t number) {
        av_packet_unref(d.heldPacket);
        av_frame_unref(fallback);
        av_frame_move_ref(fallback, d.frame);
        haveFallback = true;
        fallbackIsPacket = false;
        fallbackNumber = number;
    }

    // The packet just read (in d.packet) becomes the kept packet.
    void KeepPacket(int32_t number) {
        av_frame_unref(fallback);
        av_packet_unref(d.heldPacket);
        av_packet_move_ref(d.heldPacket, d.packet);
        haveFallback = true;
        fallbackIsPacket = true;
        fallbackNumber = number;
    }

    void Hold(int32_t number) {
        d.holdingFrame = true;
        d.heldFrameNumber = number;
    }

    // The last trustworthy picture becomes the decoder's current frame,
    // numbered as it really is.
    void AcceptFallback() {
        if (fallbackIsPacket) {
            d.packetHeld = true;
        } else {
            av_frame_unref(d.frame);
            av_frame_move_ref(d.frame, fallback);
        }
        Hold(fallbackNumber);
    }

    bool Finish(SeekOutcome outcome) {
        switch (outcome) {
            case SeekOutcome::Reached:
                d.seekLanding = d.heldFrameNumber < target ? kSeekLandedOnKeyframe : kSeekLandedOnTarget;
                return true;
            case SeekOutcome::LimitReached:
                WriteDecoderLine(std::string(kSeekTag) + "safety limit reached (" + std::to_string(kSafetyLimitFrames) +
                                 " frames). Returning fallback frame: " + std::to_string(fallbackNumber));
                AcceptFallback();
                d.seekLanding = kSeekLandedShort;
                return true;
            case SeekOutcome::EndReached:
                WriteDecoderLine(std::string(kSeekTag) + "EOF reached during seek. Returning fallback frame: " +
                                 std::to_string(fallbackNumber));
                AcceptFallback();
                d.lastReadStatus = kReadEndOfClip;
                d.seekLanding = kSeekLandedAtEnd;
                return true;
            case SeekOutcome::EndOfClip:
                WriteDecoderLine(std::string(kSeekTag) + "the clip ends before frame " + std::to_string(target) + ".");
                d.lastReadStatus = kReadEndOfClip;
                return false;
            case SeekOutcome::ReadFailed:
                d.lastReadStatus = kReadFailed;
                d.lastError = readError;
                return false;
            case SeekOutcome::OutOfMemory:
                d.lastReadStatus = kReadFailed;
                d.lastError = AVERROR(ENOMEM);
                d.pendingSeekFrame = target;
                return false;
            case SeekOutcome::CardFailed:
                // The next decode call re-opens on the processor and seeks again.
                d.lastReadStatus = kReadDecodeFailed;
                d.pendingSeekFrame = target;
                return false;
            case SeekOutcome::Stopped:
            case SeekOutcome::LandedAfter: return false;
        }
        return false;
    }

    // The end came before the target. Without a key frame on the way the
    // seek landed after the last one (a search by timestamp can): go back.
    SeekOutcome AtEnd(bool keySeen) const {
        if (!keySeen) return SeekOutcome::LandedAfter;
        return haveFallback ? SeekOutcome::EndReached : SeekOutcome::EndOfClip;
    }

    bool LimitReached(int64_t decoded) const { return limit > 0 && decoded >= limit && haveFallback; }

    // Reads and decodes until the target's frame is held, the seek landed
    // after it, the safety limit settles it, or the clip ends.
    SeekOutcome DecodeToTarget() {
        bool keySeen = false;
        int32_t keyNumber = 0;
        int64_t decoded = 0;
        bool draining = false;
        packetsSent = 0;
        for (;;) {
            if (stop && stop()) return SeekOutcome::Stopped;
            if (LimitReached(decoded)) return SeekOutcome::LimitReached;
            for (;;) {
                const int received = avcodec_receive_frame(d.videoCodec, d.frame);
                if (received == AVERROR(EAGAIN)) break;
                if (received == AVERROR_EOF) return AtEnd(keySeen);
                if (received == AVERROR(ENOMEM)) return SeekOutcome::OutOfMemory;
                if (received < 0) {
                    if (d.gpuSlot.active) {
                        d.gpuSlot.failed = true;
                        return SeekOutcome::CardFailed;
                    }
                    break;
                }
                if (RefusedByTestHook()) return SeekOutcome::OutOfMemory;
                const int32_t number = d.NumberOfFrame(d.frame, d.lastPacketDts_);
                d.nextFrameNumber = std::max(d.nextFrameNumber, number) + 1;
                ++d.framesDecoded;
                ++decoded;
                // Frames from before the key frame (or its leading pictures) are not trustworthy.
                if (!keySeen || number < keyNumber) continue;
                if (number >= target || stopAtKeyframe) {
                    d.packetHeld = false;
                    av_packet_unref(d.heldPacket);
                    Hold(number);
                    return SeekOutcome::Reached;
                }
                KeepFrame(number);
            }
            if (draining) return AtEnd(keySeen);
            if (LimitReached(decoded)) return SeekOutcome::LimitReached;

            const int read = av_read_frame(d.formatContext, d.packet);
            if (read == AVERROR_EOF) {
                avcodec_send_packet(d.videoCodec, nullptr);
                draining = true;
                continue;
            }
            if (read == AVERROR(ENOMEM)) return SeekOutcome::OutOfMemory;
            if (read < 0) {
                readError = read;
                return SeekOutcome::ReadFailed;
            }
            if (d.packet->stream_index != d.videoStream) {
                if (soundGoesOn && d.packet->stream_index == d.audioStream && d.audioCodec && d.resampler) {
                    d.FeedAudioPacket(d.packet);
                }
                av_packet_unref(d.packet);
                continue;
            }
            d.lastPacketDts_ = d.packet->dts;
            if (!keySeen && (d.packet->flags & AV_PKT_FLAG_KEY)) {
                keySeen = true;
                keyNumber = d.FrameNumberOfPacket(d.packet);
                keyTimestamp = d.packet->dts != AV_NOPTS_VALUE ? d.packet->dts : d.packet->pts;
                if (keyNumber > target) {
                    av_packet_unref(d.packet);
                    return SeekOutcome::LandedAfter;
                }
            }
            if (d.DirectPathApplies(d.packet)) {
                // Intra packets decode on their own: they are only numbered and kept on the way.
                const int32_t number = d.FrameNumberOfPacket(d.packet);
                d.nextFrameNumber = std::max(d.nextFrameNumber, number) + 1;
                ++decoded;
                if (!keySeen) {
                    av_packet_unref(d.packet);
                    continue;
                }
                KeepPacket(number);
                if (number >= target || stopAtKeyframe) {
                    d.packetHeld = true;
                    Hold(number);
                    return SeekOutcome::Reached;
                }
                continue;
            }
            d.ChooseSkipFor(d.packet);
            ++packetsSent;
            const int sent = avcodec_send_packet(d.videoCodec, d.packet);
            av_packet_unref(d.packet);
            if (sent == AVERROR(ENOMEM)) return SeekOutcome::OutOfMemory;
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && d.gpuSlot.active) {
                d.gpuSlot.failed = true;
                return SeekOutcome::CardFailed;
            }
        }
    }
};

bool FFmpegDecoder::SeekCameraRaw(int32_t target) {
    if (frameCount <= 0) {
        lastReadStatus = kReadEndOfClip;
        return false;
    }
    // The back ends read any frame directly: a frame outside the clip is the nearest one, held under its own number.
    const int32_t frameIndex = static_cast<int32_t>(std::clamp<int64_t>(target, 0, frameCount - 1));
    cameraRawLastFrame = frameIndex;
    holdingFrame = true;
    heldFrameNumber = frameIndex;
    seekLanding = frameIndex < target ? kSeekLandedAtEnd : kSeekLandedOnTarget;
    return true;
}

bool FFmpegDecoder::SeekToFrame(int32_t target, const std::function<bool()>& stop, bool stopAtKeyframe) {
    return SeekWithin(target, stop, stopAtKeyframe, kSafetyLimitFrames, nullptr);
}

bool FFmpegDecoder::SeekExactly(int32_t target) { return SeekWithin(target, nullptr, false, 0, nullptr); }

// Without the skipped pictures a seek decodes fewer frames before its safety
// limit, so it could land elsewhere than the seek that decodes every one.
// That seek decodes no more frames than it sends packets, and sends no more
// packets before its frame comes out than this one did, give or take the
// pictures a decoder may come to hold back (the pictures it keeps only release
// the frame sooner): a landing on the frame within fewer packets than the
// limit less that is where it lands too. Any other landing is sought again
// decoding every picture; a frame the key frame index puts that far from its
// key frame (or a clip without an index) is sought that way at once.
bool FFmpegDecoder::SeekToShownFrame(int32_t target, const std::function<bool()>& stop) {
    constexpr int64_t kMostHeldBack = 16;
    const int32_t key = CameraRawClipOpen() ? -1 : KeyframeAtOrBefore(target);
    if (key < 0 || target - key >= kSafetyLimitFrames - kMostHeldBack) return SeekToFrame(target, stop, false);
    BeginUnreferencedSkip(target);
    if (skipUnreferencedBefore_ < 0) return SeekToFrame(target, stop, false);
    bool sought = false;
    int64_t packetsSent = 0;
    try {
        sought = SeekWithin(target, stop, false, kSafetyLimitFrames, &packetsSent);
    } catch (...) {
        EndUnreferencedSkip();
        throw;
    }
    EndUnreferencedSkip();
    if (sought && seekLanding == kSeekLandedOnTarget && packetsSent < kSafetyLimitFrames - kMostHeldBack) {
        return true;
    }
    if (!sought && lastReadStatus == kReadOk) return false;  // stopped
    return SeekToFrame(target, stop, false);
}

bool FFmpegDecoder::SeekWithin(int32_t target, const std::function<bool()>& stop, bool stopAtKeyframe, int64_t limit,
                               int64_t* packetsSent) {
    frameAfterLastRead = -1;
    seekLanding = kSeekLandedNowhere;
    if (CameraRawClipOpen()) return SeekCameraRaw(target);
    lastReadStatus = kReadOk;
    lastError = 0;
    pendingSeekFrame = -1;
    if (!formatContext || !videoCodec || !frame || !packet) {
        lastReadStatus = kReadFailed;
        return false;
    }
    if (!SwitchPathFor(-1)) return false;
    // The hand-over's own seek stays on frame threads, and the sound goes on.
    const bool handOver = std::exchange(handingOver_, false);
    if (!handOver) ChooseThreadsToLandOn(std::max(target, 0));
    if (!heldPacket) heldPacket = av_packet_alloc();
    const std::unique_ptr<AVFrame, FrameFree> fallback(av_frame_alloc());
    if (!heldPacket || !fallback) {
        lastReadStatus = kReadFailed;
        lastError = AVERROR(ENOMEM);
        return false;
    }
    // No frame lies before the first: a negative target asks for the first frame.
    DecoderSeek seek{*this, std::max(target, 0), stop, stopAtKeyframe, limit, fallback.get(), handOver};
    const bool sought = seek.Run();
    if (packetsSent != nullptr) *packetsSent = seek.packetsSent;
    return sought;
}
