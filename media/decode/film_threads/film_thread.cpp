/*
 * Runs the loop of one film thread. Each turn reads the wishes in FilmThreadShared afresh, opens
 * or closes the clip, then seeks, holds or reads on; a step that answers true has used up the
 * turn. The order counts: playhead and audio routing depend on the open decoder, and the window
 * must be known before the pause rules compare against it. A refused allocation that escapes a
 * turn is caught in Run, which closes the clip so that a later turn opens it again.
 */
#include "media/decode/film_threads/film_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/frame_memory_state.h"
#include "foundation/thread_names.h"
#include "media/cache/memory_shortage.h"
#include "media/cache/ram_cache.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_audio_ring.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_policy.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "platform/thread_priority_switch.h"

namespace {

// Sleeps are cut into slices of this length, so a cleared run flag is noticed within about 5 ms
// even during a 250 ms wait.
constexpr int32_t kSleepSliceMs = 5;
constexpr int32_t kIdlePollMs = 10;
// The longest sleep of a thread whose track shows no movie, between its looks
// at the memory (which it watches at most this often anyway).
constexpr std::chrono::milliseconds kNoMovieWait{100};
constexpr int32_t kOpenRetryMs = 250;

}  // namespace

namespace filmthread {

FilmThreadCore::FilmThreadCore(FilmThreadShared& shared, const FilmTrackPolicy& policy, MemoryPool* pool)
    : shared_(shared),
      track_(shared.Track(policy.track)),
      policy_(policy),
      pool_(pool),
      decoder_(std::make_unique<FFmpegDecoder>()) {
    // Film decoders may take one more card decoder than the others, and their
    // sound goes to the track's ring.
    decoder_->manyThreads = true;
    FFmpegDecoder* decoder = decoder_.get();
    FilmTrackShared* track = &track_;
    // The sink holds plain pointers: the decoder owns the sink, and the track lives in the shared
    // record, which must outlast this object. The frame rate is read at each call, so sound from a
    // newly opened clip is placed by that clip's rate.
    decoder_->audioSink = [track, decoder](const float* samples, int32_t count, int64_t position) {
        WriteTrackAudio(*track, samples, count, position, decoder->frameRate);
    };
    track_.dropping_after_seek.store(false);
}

FilmThreadCore::~FilmThreadCore() = default;

void FilmThreadCore::Run() {
    while (Running()) {
        try {
            Turn();
        } catch (const std::bad_alloc&) {
            AfterMemoryRefusal();
        }
    }
    decoder_.reset();
}

bool FilmThreadCore::Running() const { return shared_.run_flag->load(); }

void FilmThreadCore::SleepMs(int32_t ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Running()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(kSleepSliceMs)));
    }
}

// The exception skipped the FinishFillClaim at the end of Turn, so the claim is ended here. The
// report comes before Close and ResetOpenClip because it uses the decoder's frame size and the
// current path.
void FilmThreadCore::AfterMemoryRefusal() {
    FinishFillClaim();
    ReportFilmMemoryRefusal(policy_.tag, refusals_, next_frame_to_read_, current_video_, ShownFrameBytes());
    decoder_->Close();
    ResetOpenClip();
}

// Adds only the growth since the last look: 120 to 125 adds 5. If the decoder's counter has
// fallen, nothing is added and counting goes on from the lower value.
void FilmThreadCore::CountCodecFrames() {
    const uint64_t now = decoder_->framesDecoded;
    if (now > last_codec_frames_) track_.codec_frames.fetch_add(now - last_codec_frames_);
    last_codec_frames_ = now;
}

void FilmThreadCore::Turn() {
    if (policy_.watches_memory) {
        CheckSystemShortage(false);
    }
    if (policy_.counts_codec_frames) CountCodecFrames();
    if (reseek_) {
        reseek_ = false;
        seek_first_ = true;
    }

    // Taken before the wishes are read, so a change that lands while they are being read already
    // differs from this number when the wait below compares it.
    const uint64_t movie_changes = shared_.movies->Changes();
    path_ = shared_.TargetVideo(policy_.track);
    key_path_ = FrameID(path_).path;
    const bool movie = shared_.ShowsMovie(policy_.track);
    const float desired = DesiredScale(movie);
    if (!movie || path_.empty()) {
        if (!current_video_.empty()) {
            decoder_->Close();
            ResetOpenClip();
        }
        if (Running()) shared_.movies->WaitForChange(movie_changes, kNoMovieWait);
        return;
    }
    // A failed open is tried again in the next turn, after the hook's delay if that is above zero,
    // else after kOpenRetryMs.
    if (NeedsOpening(desired) && !OpenClip(desired)) {
        const auto retry = FilmHooks().open_retry;
        SleepMs(retry.count() > 0 ? static_cast<int32_t>(retry.count()) : kOpenRetryMs);
        return;
    }

    playing_ = shared_.Playing();
    reverse_ = shared_.reverse.load();
    playhead_ = ClampPlayheadToClip(track_.dynamic_target.load(), FrameCount());
    audio_through_ring_ = decoder_->HasAudio() && !(policy_.audio_whole_exception && AudioTakenWhole(current_video_));

    // Comes before the test of seek_requested, so a seek asked for here can be served in this
    // turn. A pending failure retry is looked at first and can end the turn before any seek.
    RequestCatchUpSeek();
    if (WaitForFailureRetry()) return;
    if (track_.seek_requested.load() && SeekOnRequest()) return;
    ComputeWindow();
    if (ApplyPauseRules()) return;
    // A clip of 100 frames holds at 100, one past its last frame. A count of 0 is not taken as an
    // end.
    if (FrameCount() > 0 && next_frame_to_read_ >= FrameCount()) {
        SleepMs(kIdlePollMs);  // end of clip: until a seek or another clip
        return;
    }
    if (ChooseNextFrame()) return;
    // ChooseNextFrame may have claimed this frame for reading; the claim ends after the read,
    // whatever came of it.
    ReadDropPublish();
    FinishFillClaim();
}

int64_t FilmThreadCore::FrameCount() const { return decoder_->frameCount; }

RAMCache* FilmThreadCore::Cache() const { return shared_.ram_cache.load(); }

bool FilmThreadCore::IsFilmFrameInRam(int32_t frame) const {
    const RAMCache* cache = Cache();
    return cache != nullptr && cache->HasFrameAtScale(KeyOf(frame), scale_);
}

uint64_t FilmThreadCore::ShownFrameBytes() const {
    // Three bytes a pixel, four with alpha: 1920 x 1080 without alpha is 6,220,800. Widened before
    // multiplying so that large frames do not overflow; a negative size counts as 0.
    return static_cast<uint64_t>(decoder_->hasAlpha ? 4 : 3) * static_cast<uint64_t>(std::max(decoder_->outWidth, 0)) *
           static_cast<uint64_t>(std::max(decoder_->outHeight, 0));
}

void FilmThreadCore::Print(const std::string& line) const {
    if (policy_.narrates) std::printf("%s\n", line.c_str());
}

// The per-frame trace: thousands of lines a minute, so only in a verbose
// log (which reaches standard output as every log line does).
void FilmThreadCore::Verbose(const std::string& line) const {
    if (policy_.narrates) WriteVerboseLog(line);
}

}  // namespace filmthread

void RunFilmThread(FilmThreadShared& shared, int track, MemoryPool* pool) {
    const FilmTrackPolicy& policy = FilmPolicyOf(track);
    SetCurrentThreadName(policy.thread_name);
    // Below normal: the interface and the decode workers come first.
    SetCurrentThreadLowered(true);
    CurrentThreadFrameMemory().isFrameMemoryThread = true;
    filmthread::FilmThreadCore core(shared, policy, pool);
    core.Run();
}

// The thread keeps a reference to shared and the bare pool pointer, so both must live until the
// returned thread has been joined.
std::thread StartFilmThread(FilmThreadShared& shared, int track, MemoryPool* pool) {
    // Not a pool job: it runs lowered and holds its track's decoder for the whole run.
    return StartNamedThread(FilmPolicyOf(track).thread_name,
                            [&shared, track, pool] { RunFilmThread(shared, track, pool); });
}
