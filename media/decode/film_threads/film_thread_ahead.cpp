// Decoding ahead on a film thread: how far ahead of the playhead it goes,
// when it holds, how it walks back in reverse, and which frames it takes
// from RAM or the disk cache instead of decoding them.
#include <algorithm>
#include <chrono>

#include "foundation/debug_log.h"
#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_policy.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/file_stamps/source_stamp.h"
#include "platform/threads.h"

namespace filmthread {
namespace {

constexpr double kBudgetShare = 0.85;
constexpr int32_t kHoldPollMs = 5;
constexpr double kAudioAheadSeconds = 24.0;
constexpr int32_t kLeastAudioAheadFrames = 4;
constexpr int64_t kPausedScanEveryNs = 250'000'000;

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void FilmThreadCore::ComputeWindow() {
    const RAMCache* cache = Cache();
    const uint64_t cache_bytes = cache != nullptr ? std::min(cache->Limit(), cache->ShortageCap()) : 0;
    const DecodeAheadWindow ahead = ComputeDecodeAheadWindow(decoder_->outWidth, decoder_->outHeight,
                                                             decoder_->hasAlpha, cache_bytes, FrameCount());
    window_ = ahead.window;
    frame_bytes_ = ahead.frame_bytes;
    if (window_ == last_logged_window_) return;
    last_logged_window_ = window_;
    const std::string line = std::string(policy_.tag) + " Dynamic decode ahead set to: " + std::to_string(window_) +
                             " (frame_bytes=" + std::to_string(ahead.frame_bytes) +
                             ", max_frames_in_ram=" + std::to_string(ahead.max_frames_in_ram) + ")";
    if (!policy_.window_line_verbose) {
        WriteInfoLog(line);
    } else if (IsVerboseLogging()) {
        WriteVerboseLog(line);
    }
}

bool FilmThreadCore::ApplyPauseRules() {
    const RAMCache* cache = Cache();
    const bool preload_all = shared_.preferences.preload_all_to_ram.load();
    bool budget_reached = false;
    if (preload_all && cache != nullptr) {
        // Frames posted and not yet taken in count too: when the main loop lags,
        // the cache alone would let the thread read on past its budget.
        const uint64_t in_flight = static_cast<uint64_t>(shared_.frames_ready->SizeApprox()) * frame_bytes_;
        const uint64_t used =
            UsedBytesLessSlack(cache->UsedBytes() + in_flight, cache->EffectiveLimit(), CacheSlackBytes());
        budget_reached = used >= cache->LimitShare(kBudgetShare);
    }
    const int64_t playhead = playhead_;
    const int32_t look_ahead = std::min(std::max(shared_.preferences.video_lookahead_frames.load(), 1), window_);
    const bool paused_reached = !playing_ && playhead + look_ahead < next_frame_to_read_;
    const bool window_reached = playhead + window_ < next_frame_to_read_ && (!preload_all || budget_reached);
    const double rate = decoder_->frameRate > 0.0 ? decoder_->frameRate : 24.0;
    const int32_t audio_ahead = std::max(kLeastAudioAheadFrames, static_cast<int32_t>(rate * kAudioAheadSeconds));
    const bool audio_reached = audio_through_ring_ && playhead + audio_ahead < next_frame_to_read_;

    if (reverse_) {
        // A chunk in progress goes on decoding; a finished one leads to the next.
        if (reverse_chunk_end_ >= 0 && reverse_chunk_end_ >= next_frame_to_read_) return false;
        reverse_chunk_end_ = -1;
        int32_t from = playhead_;
        int32_t count = window_;
        // The chunk just decoded is still on its way to the cache: asking the
        // cache about it would decode it again.
        if (reverse_chunk_first_ >= 0 && reverse_chunk_first_ < from) {
            count -= from - reverse_chunk_first_;
            from = reverse_chunk_first_;
        }
        const int32_t start =
            count > 0 ? FirstHoleBehind(cache, key_path_, scale_, from, shared_.in_point.load(), count) : -1;
        if (start >= 0) {
            RequestSeek(start);
        } else {
            SleepMs(kHoldPollMs);
        }
        return true;
    }
    // Frames posted and not yet taken: while the main loop lags (a long tick),
    // a window of them is all it can use, and every seek would post more.
    const bool backlog_reached = shared_.frames_ready->SizeApprox() > static_cast<std::size_t>(std::max(window_, 1));
    // A look-ahead that reaches the clip's end never trips the paused hold;
    // paused there, the frames behind the playhead are filled all the same.
    const bool paused_at_end = !playing_ && FrameCount() > 0 && next_frame_to_read_ >= FrameCount();
    if (policy_.fills_paused_lookahead && paused_at_end && FillPausedLookAhead()) return true;
    if (!paused_reached && !window_reached && !audio_reached && !backlog_reached) return false;
    if (policy_.fills_paused_lookahead && paused_reached && FillPausedLookAhead()) return true;
    SleepMs(kHoldPollMs);
    return true;
}

bool FilmThreadCore::FillPausedLookAhead() {
    RAMCache* cache = Cache();
    const int64_t now = SteadyNs();
    if (cache == nullptr || now - last_paused_scan_ns_ <= kPausedScanEveryNs) return false;
    last_paused_scan_ns_ = now;
    // Frames still on their way to the cache would look missing.
    if (shared_.frames_ready->SizeApprox() != 0) return false;
    const int32_t playhead = track_.dynamic_target.load();
    const int32_t look_ahead = std::min(std::max(shared_.preferences.video_lookahead_frames.load(), 1), window_);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(playhead) + look_ahead, FrameCount() - 1);
    const auto read_from_first_hole = [&](int64_t from, int64_t to) {
        for (int64_t frame = from; frame <= to; ++frame) {
            const FrameID key = KeyOf(static_cast<int32_t>(frame));
            if (cache->HasFrameAtScale(key, scale_) || cache->ClaimReservation(key, scale_)) continue;
            next_frame_to_read_ = static_cast<int32_t>(frame);
            seek_first_ = true;
            return true;
        }
        return false;
    };
    if (read_from_first_hole(std::max(playhead, 0), end)) return true;
    // Then, while the cache has room, the frames behind the playhead: paused,
    // the whole clip comes into RAM, so it scrubs back without a wait and the
    // A/B difference band, which never decodes, finds every frame of B.
    if (!cache->IsBelowShare(kBudgetShare)) return false;
    return read_from_first_hole(0, std::min<int64_t>(playhead, FrameCount()) - 1);
}

bool FilmThreadCore::ChooseNextFrame() {
    const bool intra = decoder_->intraOnly;
    if (policy_.jumps_ahead) {
        bool jumped = false;
        if (Cache() != nullptr) {
            // Track A's intra fill, when it runs, knows the decode-to-RAM lead better.
            const int32_t fill_lead = policy_.track == kFilmTrackA ? shared_.intra_fill_lead.load() : 0;
            const int32_t latency =
                fill_lead > 0 ? fill_lead : LatencyLeadFrames(average_decode_ms_, decoder_->frameRate);
            const int32_t target = ReadAheadJumpTarget(
                intra, playing_ && !reverse_, shared_.preferences.preload_all_to_ram.load(), audio_through_ring_,
                IsFilmFrameInRam(playhead_), next_frame_to_read_, playhead_, latency, FrameCount());
            if (target >= 0) {
                next_frame_to_read_ = target;
                seek_first_ = true;
                jumped = true;
            }
        }
        const int32_t helpers = shared_.intra_fill_helpers.load();
        decoder_->SetConversionThreads(FFmpegDecoder::ConversionThreadsFor(
            static_cast<int32_t>(UsableHardwareThreads()), helpers > 0 ? helpers + 1 : 0));
        if (CachedFrameSkip(intra, IsFilmFrameInRam(next_frame_to_read_), audio_through_ring_, jumped) ==
            kSkipCachedFrame) {
            MarkFirstFrameDelivered(KeyOf(next_frame_to_read_));
            ++next_frame_to_read_;
            seek_first_ = true;
            return true;
        }
    } else if (PassOverHeldFrames()) {
        return true;
    }
    const DiskCache* disk = shared_.disk_cache.load();
    if (intra && disk != nullptr && disk->IsEnabled() && disk->Contains(KeyOf(next_frame_to_read_)) &&
        ReadFromDiskCache()) {
        return true;
    }
    return intra && ClaimOrLeaveToFill();
}

bool FilmThreadCore::PassOverHeldFrames() {
    if (!IsFilmFrameInRam(next_frame_to_read_) || decoder_->HasAudio() || reverse_ || dropping_ || failure_.Active()) {
        return false;
    }
    int32_t resume = next_frame_to_read_ + 1;
    if (!decoder_->intraOnly) {
        decoder_->BuildKeyframeIndex();
        if (decoder_->keyframeNumbers.empty()) return false;
        int64_t missing = next_frame_to_read_ + 1;
        while (missing < FrameCount() && IsFilmFrameInRam(static_cast<int32_t>(missing))) ++missing;
        resume = static_cast<int32_t>(missing);
        // A cached run that ends before the next key frame costs as much to
        // seek past as to decode through.
        if (missing < FrameCount() && decoder_->KeyframeAtOrBefore(resume) <= next_frame_to_read_) return false;
    }
    track_.held_skips.fetch_add(static_cast<uint64_t>(resume - next_frame_to_read_));
    next_frame_to_read_ = resume;
    seek_first_ = true;
    return true;
}

bool FilmThreadCore::ReadFromDiskCache() {
    DiskCache* disk = shared_.disk_cache.load();
    const FrameID key = KeyOf(next_frame_to_read_);
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    if (!disk->ReadSpillFile(key, frame, scale_, SourceStampOf(current_video_), pool_)) {
        if (pool_ != nullptr && frame->pixels) {
            PixelBuffer pixels = std::move(frame->pixels);
            frame.reset();
            pool_->GiveBack(std::move(pixels));
        }
        return false;
    }
    frame->state = kFrameStateReady;
    frame->filled = true;
    frame->from_video = true;
    frame->spill_allowed = true;
    frame->has_alpha = frame->byte_size >= static_cast<int64_t>(frame->width) * frame->height * 4;
    Post(frame);
    MarkFirstFrameDelivered(key);
    ++next_frame_to_read_;
    seek_first_ = true;
    return true;
}

}  // namespace filmthread
