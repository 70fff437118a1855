// Seeking to a frame by number. The container is sought backward to the
// frame's time, then frames are decoded up to the target. A frame is taken
// only when decoding started at a key frame at or before the target: a seek
// that lands after the target (B-frames, closed GOPs), or only reaches the
// leading pictures of an open GOP, goes further back and tries again. A frame
// past the end of the clip is an error, never the last frame.
#include <algorithm>
#include <cmath>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/decode/ffmpeg_decoder.h"
#include "media/decode/media_container.h"

namespace {

constexpr const char* kTag = "[FFmpegDecoder] SeekToFrame: ";
// Seeks that land after the target before decoding from the start instead.
constexpr int32_t kMaxSeekAttempts = 8;
// Decoding this many frames on the way to the target is worth a log line.
constexpr int64_t kLongSeekFrames = 300;
constexpr int kAudioRate = 48000;

enum class SeekOutcome { Reached, LandedAfter, EndOfClip, ReadFailed, OutOfMemory, CardFailed, Stopped };

}  // namespace

struct DecoderSeek {
    FFmpegDecoder& d;
    const int32_t target;
    const std::function<bool()>& stop;
    int64_t keyTimestamp = AV_NOPTS_VALUE;  // of the first key packet after the seek
    int readError = 0;

    bool Run() {
        if (d.frameCountCounted) return FromStart();  // no usable timing: decode from the start
        AVStream* stream = d.formatContext->streams[d.videoStream];
        const double timeBase = av_q2d(stream->time_base);
        const int64_t start = d.startTimestamp == AV_NOPTS_VALUE ? 0 : d.startTimestamp;
        const double ticksPerFrame = 1.0 / d.frameRate / timeBase;
        int64_t seekTimestamp = start + static_cast<int64_t>(std::floor(target * ticksPerFrame));
        int64_t stepBack = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(2.0 * ticksPerFrame)));
        for (int32_t attempt = 0; attempt < kMaxSeekAttempts; ++attempt) {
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
        Prepare();
        d.nextFrameNumber = 0;  // decoding starts at the first frame: untimed frames count from 0
        const SeekOutcome outcome = DecodeToTarget();
        if (outcome == SeekOutcome::LandedAfter) {
            WriteDecoderLine(std::string(kTag) + "no key frame of the clip leads to frame " +
                             std::to_string(target) + ".");
            d.lastReadStatus = kReadDecodeFailed;
            return false;
        }
        return Finish(outcome);
    }

    void Prepare() {
        avcodec_flush_buffers(d.videoCodec);
        if (d.audioCodec) avcodec_flush_buffers(d.audioCodec);
        d.audioWritePosition = static_cast<int64_t>(target / d.frameRate * kAudioRate);
        d.lastAudioTimestamp = AV_NOPTS_VALUE;
        d.holdingFrame = false;
        d.packetHeld = false;
        av_packet_unref(d.heldPacket);
        d.nextFrameNumber = target;
        keyTimestamp = AV_NOPTS_VALUE;
    }

    bool Finish(SeekOutcome outcome) {
        switch (outcome) {
            case SeekOutcome::Reached:
                return true;
            case SeekOutcome::EndOfClip:
                WriteDecoderLine(std::string(kTag) + "the clip ends before frame " + std::to_string(target) + ".");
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
            case SeekOutcome::LandedAfter:
                return false;
        }
        return false;
    }

    // The end came before the target. Without a key frame on the way the
    // seek landed after the last one (a search by timestamp can): go back.
    static SeekOutcome EndWithoutTarget(bool keySeen) {
        return keySeen ? SeekOutcome::EndOfClip : SeekOutcome::LandedAfter;
    }

    // Reads and decodes until the target's frame is held, the seek landed
    // after it, or the clip ends.
    SeekOutcome DecodeToTarget() {
        bool keySeen = false;
        int32_t keyNumber = 0;
        int64_t decoded = 0;
        bool draining = false;
        for (;;) {
            if (stop && stop()) return SeekOutcome::Stopped;
            for (;;) {
                const int received = avcodec_receive_frame(d.videoCodec, d.frame);
                if (received == AVERROR(EAGAIN)) break;
                if (received == AVERROR_EOF) return EndWithoutTarget(keySeen);
                if (received == AVERROR(ENOMEM)) return SeekOutcome::OutOfMemory;
                if (received < 0) {
                    if (d.gpuSlot.active) {
                        d.gpuSlot.failed = true;
                        return SeekOutcome::CardFailed;
                    }
                    break;
                }
                const int32_t number = d.NumberOfFrame(d.frame, d.lastPacketDts_);
                d.nextFrameNumber = std::max(d.nextFrameNumber, number) + 1;
                ++d.framesDecoded;
                if (++decoded == kLongSeekFrames) {
                    WriteDecoderLine(std::string(kTag) + std::to_string(kLongSeekFrames) +
                                     " frames decoded on the way to frame " + std::to_string(target) +
                                     "; decoding on.");
                }
                // Frames from before the key frame (or its leading pictures) are not trustworthy.
                if (!keySeen || number < keyNumber || number < target) continue;
                d.holdingFrame = true;
                d.heldFrameNumber = number;
                return SeekOutcome::Reached;
            }
            if (draining) return EndWithoutTarget(keySeen);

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
                // Intra packets decode on their own: keep the target's packet, skip the rest undecoded.
                const int32_t number = d.FrameNumberOfPacket(d.packet);
                if (keySeen && number >= target) {
                    av_packet_move_ref(d.heldPacket, d.packet);
                    d.packetHeld = true;
                    d.holdingFrame = true;
                    d.heldFrameNumber = number;
                    d.nextFrameNumber = std::max(d.nextFrameNumber, number) + 1;
                    return SeekOutcome::Reached;
                }
                av_packet_unref(d.packet);
                continue;
            }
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
    if (target < 0 || target >= frameCount) {
        lastReadStatus = kReadEndOfClip;
        return false;
    }
    int32_t& lastFrame = r3dOpen ? r3dLastFrame : brawOpen ? brawLastFrame : arriLastFrame;
    lastFrame = target;
    holdingFrame = true;
    heldFrameNumber = target;
    return true;
}

bool FFmpegDecoder::SeekToFrame(int32_t target, const std::function<bool()>& stop, bool /*flag*/) {
    frameAfterLastRead = -1;
    if (r3dOpen || brawOpen || arriOpen) return SeekCameraRaw(target);
    lastReadStatus = kReadOk;
    lastError = 0;
    pendingSeekFrame = -1;
    if (!formatContext || !videoCodec || !frame || !packet) {
        lastReadStatus = kReadFailed;
        return false;
    }
    if (!SwitchPathFor(-1)) return false;
    if (target < 0) {
        lastReadStatus = kReadEndOfClip;
        return false;
    }
    DecoderSeek seek{*this, target, stop};
    return seek.Run();
}
