// Reading frames: the next frame from a camera-raw back end or FFmpeg's packet
// loop, sequential reads, reads by frame number and the key-frame index.
#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "foundation/frame_memory_state.h"
#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/unreferenced_skip.h"

namespace {

// Without a key-frame index, decoding forward beats a seek up to this far.
constexpr int32_t kForwardWithoutIndex = 48;

void CountFrameHandedOut() { ++CurrentThreadFrameMemory().framesHandedOut; }

}  // namespace

int32_t FFmpegDecoder::NumberOfTimestamp(int64_t timestamp) const {
    const double timeBase = av_q2d(formatContext->streams[videoStream]->time_base);
    const int64_t start = startTimestamp == AV_NOPTS_VALUE ? 0 : startTimestamp;
    // Rounded toward zero after the half is added, as it always was: up to a
    // frame and a half before the start still counts as frame 0.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<int32_t>(timeBase * static_cast<double>(timestamp - start) * frameRate + 0.5);
}

// Tries FFmpeg's best estimate, then the picture's own timestamp, then the decode timestamp of the
// packet last sent. With none of them, the frame is taken to follow the one before it.
int32_t FFmpegDecoder::NumberOfFrame(const AVFrame* decoded, int64_t lastPacketDts) const {
    int64_t timestamp = decoded->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) timestamp = decoded->pts;
    if (timestamp == AV_NOPTS_VALUE) timestamp = lastPacketDts;
    if (timestamp == AV_NOPTS_VALUE) return nextFrameNumber;
    return NumberOfTimestamp(timestamp);
}

// Numbers a packet before it is decoded, which lets DecodeNextFrame pass over pictures and
// ChooseSkipFor judge them. Without a timestamp the answer is a guess from nextFrameNumber.
int32_t FFmpegDecoder::FrameNumberOfPacket(const AVPacket* source) const {
    const int64_t timestamp = source->pts != AV_NOPTS_VALUE ? source->pts : source->dts;
    if (timestamp == AV_NOPTS_VALUE) return nextFrameNumber;
    return std::max(NumberOfTimestamp(timestamp), 0);
}

bool FFmpegDecoder::DecodeCameraRawFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height,
                                         int32_t& frameNumber) {
    CameraRawBackend* backend = cameraRawBackends[static_cast<std::size_t>(cameraRawOpen)].get();
    int32_t index = cameraRawLastFrame == -1 ? 0 : cameraRawLastFrame + 1;
    if (holdingFrame) {  // a seek asked for its frame again
        index = cameraRawLastFrame;
        holdingFrame = false;
    }
    if (index < 0 || index >= frameCount) {
        lastReadStatus = kReadEndOfClip;
        return false;
    }
    backend->SetPlaybackDecode(cameraRawPlaybackDecode);
    if (!backend->DecodeFrame(index, out, width, height)) {
        lastReadStatus = kReadFailed;
        return false;
    }
    if (CameraRawOpeningOf(cameraRawOpen)->rate_read_per_frame) frameRate = backend->FrameRate();
    // Moves on after a successful decode alone, so a sequential read that failed tries the same
    // frame again next time.
    cameraRawLastFrame = index;
    frameNumber = index;
    ++framesDecoded;
    return true;
}

// Moves decoding on or off the graphics card when the slot's state calls for it, and returns true
// when there is nothing to change. The flag stops a call that arrives during a switch from
// starting a second one.
bool FFmpegDecoder::SwitchPathFor(int32_t wanted) {
    if (switchingPath_) return true;
    int32_t target = -1;
    if (gpuSlot.active) {
        const bool healthy =
            !gpuSlot.failed && !gpuSlot.softwareFramesOnCard && gpuSlot.wanted && !gpuSlot.outputScaled;
        if (healthy) {
            // Kept for a later switch that comes without a wanted frame. If 120 was noted here and
            // the slot then fails while wanted is -1, decoding resumes at 120.
            gpuSlot.frameWhileActive = wanted;
            return true;
        }
        target = wanted >= 0 ? wanted : gpuSlot.frameWhileActive >= 0 ? gpuSlot.frameWhileActive : nextFrameNumber;
    } else if (gpuSlot.wanted && intraOnly && (!gpuSlot.settled || gpuSlot.verdict == gpu_decode::kVerdictReduced)) {
        target = wanted >= 0 ? wanted : nextFrameNumber;
    } else {
        return true;
    }
    switchingPath_ = true;
    const bool switched = SwitchDecodePath(*this, target);
    switchingPath_ = false;
    return switched;
}

// The held picture is either decoded already in frame or still waiting as heldPacket. The packet
// form goes through the fast path first, then through the codec.
bool FFmpegDecoder::DeliverHeldFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber) {
    frameNumber = heldFrameNumber;
    holdingFrame = false;
    if (packetHeld) {
        packetHeld = false;
        // A frame before convertFromFrame reports its number and leaves out untouched;
        // ReadForwardTo discards it and reads on.
        if (frameNumber < convertFromFrame) {
            av_packet_unref(heldPacket);
            return true;
        }
        if (JpegFastPath(heldPacket, out, width, height)) {
            av_packet_unref(heldPacket);
            return true;
        }
        // Clears what the codec kept from its earlier position, so that the next picture received
        // belongs to the held packet.
        avcodec_flush_buffers(videoCodec);
        avcodec_send_packet(videoCodec, heldPacket);
        av_packet_unref(heldPacket);
        int received = avcodec_receive_frame(videoCodec, frame);
        if (received == AVERROR(EAGAIN)) {
            // A codec that holds pictures back gives this one only when drained.
            avcodec_send_packet(videoCodec, nullptr);
            received = avcodec_receive_frame(videoCodec, frame);
            // A drained codec accepts no more packets until it is flushed, so without this the
            // next read would fail.
            avcodec_flush_buffers(videoCodec);
        }
        if (received < 0) {
            if (received == AVERROR(ENOMEM)) lastError = AVERROR(ENOMEM);
            lastReadStatus = kReadDecodeFailed;
            return false;
        }
        ++framesDecoded;
    } else if (frameNumber < convertFromFrame) {
        return true;
    }
    if (!ConvertFrame(out, width, height)) {
        lastReadStatus = kReadDecodeFailed;
        return false;
    }
    return true;
}

bool FFmpegDecoder::ArrivedFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber) {
    ++framesDecoded;
    const int32_t number = std::max(NumberOfFrame(frame, lastPacketDts_), 0);
    // The counter does not go back when a number repeats or comes out of order: at 10, frame 10
    // moves it to 11, and frame 8 does the same.
    nextFrameNumber = std::max(nextFrameNumber, number) + 1;
    frameNumber = number;
    if (number < convertFromFrame) return true;
    if (!ConvertFrame(out, width, height, SendAheadFits())) {
        lastReadStatus = kReadDecodeFailed;
        return false;
    }
    return true;
}

// Tells whether the next packet may go to the codec early. That suits plain sequential playback on
// the processor with several threads: the batch, the JPEG and ProRes paths and reads toward a
// target handle packets their own way. An error still waiting in batchReadResult also forbids it,
// because a new one would overwrite it.
bool FFmpegDecoder::SendAheadFits() const {
    const bool onProcessor = !gpuSlot.active && hwSurfaceFormat == -1;
    const bool plainLoop = !pictureBatch.IsOpen() && !scaledJpegAllowed && !proResArming.armed;
    const bool sequential = convertFromFrame < 0 && skipUnreferencedBefore_ < 0 && batchReadResult == 0;
    return manyThreads && conversionThreads > 1 && onProcessor && plainLoop && sequential;
}

// Sends at most one video packet and feeds the sound packets it meets on the way, so that no sound
// is lost. It uses the same packet member as DecodeNextFrame, which is left empty on return.
void FFmpegDecoder::SendNextPacketAhead() {
    for (;;) {
        const int read = av_read_frame(formatContext, packet);
        if (read < 0) {
            // The error is kept because the next read might not report it again; DecodeNextFrame
            // collects it. The end of the file needs no note, since reading there again gives the
            // same answer.
            if (read != AVERROR_EOF) batchReadResult = read;
            return;
        }
        if (packet->stream_index == videoStream) {
            lastPacketDts_ = packet->dts;
            ChooseSkipFor(packet);
            const int sent = avcodec_send_packet(videoCodec, packet);
            av_packet_unref(packet);
            if (sent == AVERROR(ENOMEM)) batchReadResult = sent;  // the read after fails for memory
            return;
        }
        if (packet->stream_index == audioStream && audioCodec && resampler) FeedAudioPacket(packet);
        av_packet_unref(packet);
    }
}

bool FFmpegDecoder::FailForMemory() {
    lastReadStatus = kReadFailed;
    lastError = AVERROR(ENOMEM);
    // The codec may have lost its place, so the next read first seeks back to the frame that was
    // not delivered.
    pendingSeekFrame = nextFrameNumber;
    return false;
}

bool FFmpegDecoder::FailOnTheCard() {
    lastReadStatus = kReadDecodeFailed;
    // The callers have marked the slot as failed, so the next read first leaves the card and then
    // seeks to the frame the reader was due. The place after the last delivered frame is
    // preferred, because nextFrameNumber counts decoded frames.
    pendingSeekFrame = frameAfterLastRead >= 0 ? frameAfterLastRead : nextFrameNumber;
    return false;
}

// Empty packets and those flagged for discarding go to the codec, which knows to drop their
// pictures.
bool FFmpegDecoder::DirectPathApplies(const AVPacket* source) const {
    const bool proResOnCard = proResArming.armed && videoCodec->codec_id == AV_CODEC_ID_PRORES;
    return (scaledJpegAllowed || proResOnCard) && source->size > 0 && !(source->flags & AV_PKT_FLAG_DISCARD);
}

// Delivers one picture: first any change of decode path, then a pending seek, then a held frame,
// and after that the packet loop. Returning true does not promise pixels: a frame before
// convertFromFrame gives its number alone. On failure, lastReadStatus tells the end of the clip
// from an error.
bool FFmpegDecoder::DecodeNextFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber) {
    lastReadStatus = kReadOk;
    lastError = 0;
    if (CameraRawClipOpen()) return DecodeCameraRawFrame(out, width, height, frameNumber);
    if (!formatContext || !videoCodec || !frame || !packet) {
        lastReadStatus = kReadFailed;
        return false;
    }
    const int32_t wanted = pendingSeekFrame >= 0 ? pendingSeekFrame
                           : holdingFrame        ? heldFrameNumber
                                                 : frameAfterLastRead;
    // Comes before the pending seek, so that the seek runs on the decode path that will deliver
    // the frame.
    if (!SwitchPathFor(wanted)) return false;
    HandOverToFrameThreads();
    if (pendingSeekFrame >= 0 && !SeekExactly(pendingSeekFrame)) return false;
    // Tested after the seek, which may itself leave a frame held.
    if (holdingFrame) return DeliverHeldFrame(out, width, height, frameNumber);

    for (;;) {
        // Pictures are taken out before another packet goes in, because a full codec refuses input
        // and one packet can release several pictures.
        const int received = avcodec_receive_frame(videoCodec, frame);
        // Checked before the memory test below, so any real error on the card, lack of memory
        // included, marks the slot as failed.
        if (gpuSlot.active && received < 0 && received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
            gpuSlot.failed = true;
            return FailOnTheCard();
        }
        if (received == AVERROR(ENOMEM)) return FailForMemory();
        if (received == 0) return ArrivedFrame(out, width, height, frameNumber);
        if (pictureBatch.Busy()) {
            const PictureBatch::Taken taken = pictureBatch.TakePicture(frame, lastPacketDts_);
            if (taken == PictureBatch::Taken::kOutOfMemory) return FailForMemory();
            FillPictureBatch();  // the context just freed decodes while this picture converts
            if (taken == PictureBatch::Taken::kPicture) return ArrivedFrame(out, width, height, frameNumber);
            continue;
        }
        // The codec reports this once it has been drained. A batch with pictures still to give was
        // dealt with above, so nothing is left to deliver.
        if (received == AVERROR_EOF) {
            lastReadStatus = kReadEndOfClip;
            return false;
        }

        // An error met while reading ahead is used up here in place of a fresh read, so it
        // surfaces once, after the pictures decoded before it.
        const int read =
            batchReadResult != 0 ? std::exchange(batchReadResult, 0) : av_read_frame(formatContext, packet);
        if (read == AVERROR_EOF) {
            avcodec_send_packet(videoCodec, nullptr);  // drain the pictures the codec still holds
            continue;
        }
        if (read < 0) {
            lastReadStatus = kReadFailed;
            lastError = read;
            pendingSeekFrame = nextFrameNumber;
            return false;
        }
        if (packet->stream_index == videoStream) {
            lastPacketDts_ = packet->dts;
            if (DirectPathApplies(packet)) {
                const int32_t number = FrameNumberOfPacket(packet);
                // These pictures do not depend on one another, so those before the target are
                // dropped without decoding. If the fast path refuses the packet, it is still
                // intact and goes on to the codec below.
                if (number < convertFromFrame || JpegFastPath(packet, out, width, height)) {
                    frameNumber = number;
                    nextFrameNumber = std::max(nextFrameNumber, number) + 1;
                    av_packet_unref(packet);
                    return true;
                }
            }
            if (pictureBatch.IsOpen()) {
                pictureBatch.Feed(packet);
                FillPictureBatch();
                continue;
            }
            ChooseSkipFor(packet);
            const int sent = avcodec_send_packet(videoCodec, packet);
            av_packet_unref(packet);
            if (gpuSlot.active && sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) {
                gpuSlot.failed = true;
                return FailOnTheCard();
            }
            if (sent == AVERROR(ENOMEM)) return FailForMemory();
            // An error other than lack of memory is passed over on the processor: a damaged packet
            // costs its picture, and reading goes on with the next one.
            continue;
        }
        // Sound is collected while looking for video, as both share one read position in the
        // container.
        if (packet->stream_index == audioStream && audioCodec && resampler) FeedAudioPacket(packet);
        av_packet_unref(packet);
    }
}

bool FFmpegDecoder::ReadNextFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber) {
    if (!DecodeNextFrame(out, width, height, frameNumber)) {
        // With -1 the place in the clip is unknown, so a read by number seeks unless a pending
        // seek or a held frame gives the place.
        frameAfterLastRead = -1;
        return false;
    }
    frameAfterLastRead = frameNumber + 1;
    CountFrameHandedOut();
    return true;
}

void FFmpegDecoder::BeginUnreferencedSkip(int32_t target) {
    // Without trustworthy timestamps a packet's number may not be its frame's.
    const bool timed = !frameCountCounted && !seekingDisabled;
    const bool exact = videoCodec && SkipsUnreferencedExactly(*videoCodec);
    // Skipping needs reliable timestamps and a codec for which it is exact; otherwise -1 turns it
    // off and each picture is decoded.
    skipUnreferencedBefore_ = skipUnreferencedEnabled && timed && exact ? target : -1;
}

void FFmpegDecoder::EndUnreferencedSkip() {
    skipUnreferencedBefore_ = -1;
    // The codec keeps its last skip setting, so without this a later sequential read could miss
    // pictures.
    if (videoCodec) videoCodec->skip_frame = AVDISCARD_DEFAULT;
}

// A packet numbered before the wanted frame may drop its picture when nothing
// refers to it. A packet without a timestamp is numbered by guess and may be
// the wanted frame's, so it is decoded; so is every picture the card decodes.
void FFmpegDecoder::ChooseSkipFor(const AVPacket* source) {
    // With a limit of 100, packet 97 may lose its picture if nothing refers to it, while packet
    // 100 is decoded in full. The setting is written for each packet because it would otherwise
    // carry over from the one before.
    const bool before = skipUnreferencedBefore_ >= 0 && source->pts != AV_NOPTS_VALUE &&
                        FrameNumberOfPacket(source) < skipUnreferencedBefore_;
    videoCodec->skip_frame = before && !gpuSlot.active ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

bool FFmpegDecoder::ReadFrameAt(int32_t target, std::vector<uint8_t>& out, int32_t& width, int32_t& height,
                                int32_t& frameNumber, const std::function<bool()>& keepGoing) {
    BeginUnreferencedSkip(target);
    try {
        const bool read = ReadFrameByNumber(target, out, width, height, frameNumber, keepGoing);
        EndUnreferencedSkip();
        return read;
    } catch (...) {
        EndUnreferencedSkip();  // whoever reads on next must get every picture
        throw;
    }
}

// Chooses between decoding on from the present place and seeking first, then reads until the
// target is reached. An empty keepGoing means the read cannot be cancelled.
bool FFmpegDecoder::ReadFrameByNumber(int32_t target, std::vector<uint8_t>& out, int32_t& width, int32_t& height,
                                      int32_t& frameNumber, const std::function<bool()>& keepGoing) {
    if (target < 0) {  // before the clip: there is no such frame
        lastReadStatus = kReadEndOfClip;
        frameAfterLastRead = -1;
        return false;
    }
    const bool cameraRaw = CameraRawClipOpen();
    if (cameraRaw && target >= frameCount) {  // its seek would hold the last frame instead
        lastReadStatus = kReadEndOfClip;
        frameAfterLastRead = -1;
        return false;
    }
    int32_t keyframe = -1;
    if (!cameraRaw) {
        if (intraOnly) {
            keyframe = target;
        } else {
            BuildKeyframeIndex();
            // Beyond the last indexed frame the index cannot tell which key frame applies, so the
            // distance rule below decides instead.
            keyframe = target > lastIndexedFrame ? -1 : KeyframeAtOrBefore(target);
        }
    }
    // The frame the next read would deliver, in the same order of preference as in
    // DecodeNextFrame. A result of -1 means unknown and leads to a seek.
    const int32_t current = pendingSeekFrame >= 0 ? pendingSeekFrame
                            : holdingFrame        ? heldFrameNumber
                                                  : frameAfterLastRead;
    bool forward = !cameraRaw && current >= 0 && target >= current;
    if (forward) {
        // With key frames at 0, 90 and 150 and the place at 100, target 140 is read forward, since
        // a seek would go back to 90; target 160 seeks, as 150 lies ahead. Without an index, 148
        // is still read forward and 149 is not. An intra-only clip reads forward just for the very
        // next frame.
        if (intraOnly) {
            forward = target == current;
        } else if (keyframe < 0) {
            forward = target - current <= kForwardWithoutIndex;
        } else {
            forward = current >= keyframe;
        }
    }

    if (!forward) {
        std::function<bool()> stop;
        // The seek asks whether to stop, while keepGoing says whether to continue, so the answer
        // is turned round.
        if (keepGoing) stop = [&keepGoing]() { return !keepGoing(); };
        // A seek that settled short of the target (its safety limit, or the
        // clip's end) holds an earlier frame: reading on reaches the target
        // or ends at the clip's end.
        if (!SeekToFrame(target, stop, false)) return false;
    }
    return ReadForwardTo(target, out, width, height, frameNumber, keepGoing);
}

bool FFmpegDecoder::ReadForwardTo(int32_t target, std::vector<uint8_t>& out, int32_t& width, int32_t& height,
                                  int32_t& frameNumber, const std::function<bool()>& keepGoing) {
    // Earlier frames are then decoded without the cost of conversion. Each return below sets it
    // back to -1, or later sequential reads would come without pixels.
    convertFromFrame = target;
    for (;;) {
        if (!DecodeNextFrame(out, width, height, frameNumber)) {
            frameAfterLastRead = -1;
            convertFromFrame = -1;
            return false;
        }
        frameAfterLastRead = frameNumber + 1;
        CountFrameHandedOut();
        // If no frame carries the target's number, the next later one is delivered, and
        // frameNumber tells the caller which it was.
        if (frameNumber >= target) {
            convertFromFrame = -1;
            return true;
        }
        // After a cancelled read the place stays known and lastReadStatus is still kReadOk, which
        // sets it apart from a failure; the next read can go on from here.
        if (keepGoing && !keepGoing()) {
            convertFromFrame = -1;
            return false;
        }
    }
}

// Turns FFmpeg's index into sorted frame numbers. Demuxers can add entries while reading, so the
// list is built again when their count has changed and kept otherwise.
void FFmpegDecoder::BuildKeyframeIndex() {
    AVStream* stream = (formatContext && videoStream >= 0) ? formatContext->streams[videoStream] : nullptr;
    const int32_t count = stream ? avformat_index_get_entries_count(stream) : 0;
    if (keyframeIndexBuilt && count == indexEntryCount) return;
    keyframeIndexBuilt = true;
    indexEntryCount = count;
    keyframeNumbers.clear();
    lastIndexedFrame = -1;
    if (count == 0) return;
    // Numbers count from the lowest timestamp in the index. Entries need not be in order, so one
    // pass finds both ends before any number is worked out.
    int64_t lowest = INT64_MAX;
    int64_t highest = INT64_MIN;
    for (int32_t i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        lowest = std::min(lowest, entry->timestamp);
        highest = std::max(highest, entry->timestamp);
    }
    const double scale = av_q2d(stream->time_base) * frameRate;
    // At 25 frames a second and a time base of 1/12800, an entry 25600 ticks above the lowest is
    // frame 50.
    lastIndexedFrame = static_cast<int32_t>(std::floor(static_cast<double>(highest - lowest) * scale + 0.5));
    for (int32_t i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (entry->flags & AVINDEX_KEYFRAME) {
            keyframeNumbers.push_back(
                static_cast<int32_t>(std::floor(static_cast<double>(entry->timestamp - lowest) * scale + 0.5)));
        }
    }
    // KeyframeAtOrBefore searches by halves and needs ascending order.
    std::sort(keyframeNumbers.begin(), keyframeNumbers.end());
}

int32_t FFmpegDecoder::KeyframeAtOrBefore(int32_t target) {
    if (intraOnly) return target;
    BuildKeyframeIndex();
    if (keyframeNumbers.empty()) return -1;
    // Finds the first key frame after the target and steps back one: among 0, 48 and 96, target 60
    // finds 96 and gives 48, and target 48 gives 48 itself. When no key frame lies at or before
    // the target, the answer is -1.
    const auto after = std::upper_bound(keyframeNumbers.begin(), keyframeNumbers.end(), target);
    if (after == keyframeNumbers.begin()) return -1;
    return *std::prev(after);
}
