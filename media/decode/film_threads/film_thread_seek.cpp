// Seeking on a film thread: the catch-up rule that asks for a seek when the
// playhead left the decoder behind, the wait of a failure run, the seek
// itself, and the failure step that follows a failed seek or read.
#include <algorithm>

#include "foundation/debug_log.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_audio_ring.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_policy.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/film_threads/film_thread_timing.h"

extern "C" {
#include <libavutil/error.h>
}

namespace filmthread {
namespace {

constexpr int32_t kForwardSlack = 3;
constexpr double kRecentDecodeSeconds = 0.5;
constexpr int32_t kBackOffPollMs = 5;
constexpr int32_t kCancelledSeekPauseMs = 10;

}  // namespace

void FilmThreadCore::RequestSeek(int32_t frame) {
    track_.seek_target.store(frame);
    track_.seek_requested.store(true);
}

void FilmThreadCore::RequestCatchUpSeek() {
    if (!reverse_) {
        reverse_chunk_end_ = -1;
        reverse_chunk_first_ = -1;
    }
    if (Cache() == nullptr) return;
    if (reverse_ || !playing_) {
        if (IsFilmFrameInRam(playhead_)) return;
        if (policy_.keeps_decode_history &&
            WasRecentlyEnqueued(recent_, playhead_, SecondsSinceStart(), kRecentDecodeSeconds)) {
            return;  // on its way through the frame-ready queue
        }
        if (reverse_ && InsideReverseChunk(playhead_, next_frame_to_read_, reverse_chunk_end_)) return;
        RequestSeek(playhead_);
        return;
    }
    int32_t slack = kForwardSlack;
    if (policy_.keeps_decode_history && decoder_->intraOnly && shared_.preferences.preload_all_to_ram.load()) {
        slack = std::max(kForwardSlack, LatencyLeadFrames(average_decode_ms_, decoder_->frameRate) + 1);
    }
    if (static_cast<int64_t>(playhead_) + slack < next_frame_to_read_ && !IsFilmFrameInRam(playhead_))
        RequestSeek(playhead_);
}

bool FilmThreadCore::WaitForFailureRetry() {
    if (!failure_.Active() || SecondsSinceStart() >= failure_.next_attempt) return false;
    // A seek elsewhere ends the wait: the user moved on.
    if (track_.seek_requested.load() && track_.seek_target.load() != failure_.frame) return false;
    SleepMs(kBackOffPollMs);
    return true;
}

bool FilmThreadCore::TrackTargetChanged(const std::string& path, int32_t target) const {
    if (shared_.TargetVideo(policy_.track) != path) return true;
    return track_.seek_requested.load() && track_.seek_target.load() != target;
}

bool FilmThreadCore::SeekOnRequest() {
    const int32_t target = track_.seek_target.load();
    const int32_t frame = ClampSeekTarget(target, FrameCount());
    if (SeekIsBypassed(reverse_, frame, next_frame_to_read_)) {
        Verbose("[VideoThread] Seek bypassed to target: " + std::to_string(target) +
                " (next_frame_to_read=" + std::to_string(next_frame_to_read_) + ")");
        track_.seek_requested.store(false);
        return false;
    }
    if (policy_.keeps_decode_history && IsTimedFrame(key_path_, frame)) MarkTimedDecodeStart();
    if (policy_.narrates) {
        WriteInfoLog("[VideoThread] Seek requested to target: " + std::to_string(target) + " (clamped to " +
                     std::to_string(frame) + ")");
    }
    track_.seek_requested.store(false);

    const std::string path = path_;
    const bool sought = decoder_->SeekToFrame(
        frame, [this, &path, target] { return TrackTargetChanged(path, target); }, reverse_);
    if (!sought && decoder_->lastReadStatus != kReadOk) {
        next_frame_to_read_ = frame;
        reverse_chunk_end_ = -1;
        seek_first_ = false;
        HandleFilmDecodeFailure();
        return true;
    }
    if (!sought) {
        if (policy_.narrates) {
            // Only a seek a newer wish cancelled comes here: the read itself went well.
            WriteInfoLog("[VideoThread] SeekToFrame aborted/failed for target: " + std::to_string(target));
        }
        SleepMs(kCancelledSeekPauseMs);
        return true;
    }
    NoteSeekLanding(frame);
    return false;
}

void FilmThreadCore::NoteSeekLanding(int32_t frame) {
    const bool held = decoder_->holdingFrame;
    if (reverse_) {
        // The decoder stopped at the key frame at or before the frame: the
        // chunk decodes forward from there up to the frame.
        next_frame_to_read_ = held ? std::min(decoder_->heldFrameNumber, frame) : frame;
        reverse_chunk_end_ = frame;
        reverse_chunk_first_ = next_frame_to_read_;
    } else {
        next_frame_to_read_ = frame;
        reverse_chunk_end_ = -1;
        reverse_chunk_first_ = -1;
        if (held && decoder_->seekLanding == kSeekLandedAtEnd && decoder_->heldFrameNumber < frame) {
            // The clip ends before the frame its header promised: it is as
            // long as the frames it holds, and its last frame is the one held.
            const DecodeFailureOutcome outcome = ReportFilmReadFailure(policy_.track, *decoder_, failure_,
                                                                       decoder_->heldFrameNumber + 1, current_video_);
            if (outcome.length_changed) {
                decoder_->frameCount = outcome.frame_count;
                track_.total_frames.store(outcome.frame_count);
            }
            next_frame_to_read_ = decoder_->heldFrameNumber;
        }
    }
    seek_first_ = false;
    dropping_ = !reverse_;
    track_.dropping_after_seek.store(dropping_);
    if (policy_.seeks_move_audio) {
        const double rate = decoder_->frameRate > 0.0 ? decoder_->frameRate : 24.0;
        track_.audio_ring.SetWriteHead(decoder_->HasAudio() ? static_cast<int64_t>(frame / rate * kAudioRingRate)
                                                            : kNoAudioWritePosition);
    }
    Verbose("[VideoThread] SeekToFrame completed, next_frame_to_read=" + std::to_string(next_frame_to_read_));
    if (policy_.seeks_move_audio) ClearAudioRing(track_);
}

void FilmThreadCore::HandleFilmDecodeFailure(const std::string& error) {
    if (!error.empty() || decoder_->lastError != AVERROR(ENOMEM)) {
        const DecodeFailureOutcome outcome =
            ReportFilmReadFailure(policy_.track, *decoder_, failure_, next_frame_to_read_, current_video_, error);
        if (outcome.length_changed) {
            decoder_->frameCount = outcome.frame_count;
            track_.total_frames.store(outcome.frame_count);
        }
        return;
    }
    // FFmpeg ran out of memory: the cache gives some back, the frame is tried
    // once more and skipped at its second refusal.
    HandleFrameMemoryRefusal(policy_.tag, next_frame_to_read_, current_video_, ShownFrameBytes());
    if (CountRefusalOfFrame(refusals_, next_frame_to_read_)) ++next_frame_to_read_;
    reseek_ = true;
}

}  // namespace filmthread
