// Reading on a film thread: seek first when the decoder is not where the
// next frame is, read one picture, drop it while it lies before a seek's
// target, and post it under the frame number the decoder says it has.
#include <algorithm>
#include <chrono>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/memory_pool.h"
#include "media/decode/clip_records/decode_records_timing.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_gpu_route.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_policy.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/film_threads/film_thread_timing.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/file_stamps/source_stamp.h"

namespace filmthread {
namespace {

// A decoder that lands further than this before a seek's target has lost the
// frame: dropping ends there.
constexpr int32_t kMostDroppedFrames = 99;

int64_t ReadSteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool FilmThreadCore::SeekBeforeReading() {
    if (failure_.Active()) {
        seek_first_ = false;
        if (!decoder_->SeekToFrame(next_frame_to_read_, nullptr, false)) {
            HandleFilmDecodeFailure();
            return true;
        }
        dropping_ = true;
        return false;
    }
    if (!seek_first_) return false;
    seek_first_ = false;
    const bool sought = decoder_->SeekToFrame(next_frame_to_read_, nullptr, false);
    if (policy_.checks_seek_first && decoder_->intraOnly && !sought) {
        HandleFilmDecodeFailure();
        return true;
    }
    // Frames before the target are dropped, never posted under its number.
    if (sought) dropping_ = true;
    return false;
}

void FilmThreadCore::ReadDropPublish() {
    if (SeekBeforeReading()) return;
    Verbose("[VideoThread] Decoding frame: next_frame_to_read=" + std::to_string(next_frame_to_read_) +
            ", dynamic_target=" + std::to_string(playhead_));
    const bool timed = policy_.keeps_decode_history && !dropping_ && IsTimedFrame(key_path_, next_frame_to_read_);
    if (timed) MarkTimedDecodeStart();

    const int64_t start_ns = ReadSteadyNs();
    int32_t width = 0;
    int32_t height = 0;
    int32_t decoded = -1;
    decoder_->cameraRawPlaybackDecode = playing_;
    if (!decoder_->ReadNextFrame(scratch_, width, height, decoded)) {
        Verbose("[VideoThread] ReadNextFrame returned false");
        HandleFilmDecodeFailure();
        return;
    }
    track_.frames_decoded.fetch_add(1);
    track_.has_alpha.store(decoder_->hasAlpha);
    Verbose("[VideoThread] ReadNextFrame returned true, decoded_frame_num=" + std::to_string(decoded) +
            ", dropping_after_seek=" + (dropping_ ? "1" : "0"));

    if (dropping_) {
        const int64_t behind = static_cast<int64_t>(next_frame_to_read_) - decoded;
        if (behind > 0 && behind <= kMostDroppedFrames) {
            Verbose("[VideoThread] Dropping frame " + std::to_string(decoded) + " (target " +
                    std::to_string(next_frame_to_read_) + ")");
            return;
        }
        dropping_ = false;
        track_.dropping_after_seek.store(false);
        Verbose("[VideoThread] Dropping finished, starting enqueue at decoded_frame_num=" + std::to_string(decoded));
    }
    if (decoded != next_frame_to_read_) {
        // The picture is another frame than the one wanted: filed under the
        // wanted number it would show the wrong picture for as long as the
        // cache holds it. The frame is sought again instead.
        HandleFilmDecodeFailure("frame " + std::to_string(decoded) + " came instead");
        return;
    }
    ReportFilmReadRecovered(policy_.track, failure_, next_frame_to_read_, current_video_);
    PublishDecodedFrame(width, height, start_ns, timed);
}

void FilmThreadCore::PublishDecodedFrame(int32_t width, int32_t height, int64_t start_ns, bool timed) {
    const FrameID key = KeyOf(next_frame_to_read_);
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    frame->width = width;
    frame->height = height;
    frame->gl_type = kGlUnsignedByte;
    frame->has_alpha = decoder_->hasAlpha;
    const uint64_t picture_bytes = static_cast<uint64_t>(frame->has_alpha ? 4 : 3) *
                                   static_cast<uint64_t>(std::max(width, 0)) *
                                   static_cast<uint64_t>(std::max(height, 0));
    // The decoder's buffer carries spare bytes after the picture.
    frame->byte_size = static_cast<int64_t>(std::min<uint64_t>(scratch_.size(), picture_bytes));
    if (pool_ != nullptr) {
        frame->pixels = pool_->TakeBuffer(scratch_, true);
    } else {
        frame->pixels = std::make_shared<std::vector<uint8_t>>(std::move(scratch_));
        scratch_.clear();
    }
    frame->filled = true;
    frame->scale = scale_;
    frame->state = kFrameStateReady;
    frame->from_video = true;
    frame->spill_allowed = true;
    RouteDecodedFrame(*frame, *decoder_);

    const int64_t end_ns = ReadSteadyNs();
    const double decode_ms = static_cast<double>(end_ns - start_ns) / 1e6;
    frame->decode_ms = static_cast<float>(decode_ms);
    if (policy_.keeps_decode_history) {
        average_decode_ms_ = average_decode_ms_ <= 0.0 ? decode_ms : (3.0 * average_decode_ms_ + decode_ms) / 4.0;
    }
    RecordDecodeTiming(*frame, scale_, start_ns, end_ns);
    frame->source_signature = SourceStampOf(current_video_);
    if (policy_.keeps_decode_history) {
        if (timed) MarkTimedDecodeEnd();
        recent_.Push(next_frame_to_read_, SecondsSinceStart());
    }
    Post(frame);
    MarkFirstFrameDelivered(key);
    Verbose("[VideoThread] Enqueued frame: " + std::to_string(next_frame_to_read_));
    ++next_frame_to_read_;
}

void FilmThreadCore::Post(const FrameDataPtr& frame) {
    shared_.frames_ready->Push(frame);
    RequestMainLoopWake(WakeReason::Decode);
}

}  // namespace filmthread
