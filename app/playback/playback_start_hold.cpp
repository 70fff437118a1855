/*
 * Runs a small state machine that keeps playback waiting for track A's first frames: idle while
 * stopped, holding from the first playing tick, done once released, and idle again only on a tick
 * that is not playing. HoldMovieStartForCache turns the movie thread's reading and the preload
 * setting into two flags, and MovieStartHold::Update weighs them against the time limits and the
 * cache. The reading counts only if its clip hash equals the one published here, so a thread still
 * on another clip reads as opening.
 */
#include "app/playback/playback_start_hold.h"

#include <algorithm>
#include <cmath>

#include "foundation/fnv1a.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/frame_id.h"
#include "platform/main_thread.h"
#include "playback/audio/playback_audio.h"

namespace {

constexpr int32_t kLoopSingleClip = 1;
constexpr int32_t kLoopBackAndForth = 3;

bool Loops(const StartHoldRange& range) {
    // The single-clip mode loops even with the toggle off, while the toggle makes modes 0 and 2
    // loop. Back and forth never wraps here, so its frame list stops at the range end.
    return range.loop_mode == kLoopSingleClip || (range.loop_flag && range.loop_mode != kLoopBackAndForth);
}

int32_t FramesToCheck(const StartHoldRange& range, int32_t span) {
    // A latency of 10 asks for 14 frames and one of 62 is capped at 64. The span is a limit too,
    // so a looping walk over a three-frame range lists no frame twice.
    const int32_t wanted =
        range.decode_latency > 0 ? range.decode_latency + kStartHoldFramesExtra : kStartHoldFramesUnmeasured;
    return std::min({wanted, kStartHoldFramesMost, span});
}

// Image sequences never hold here; the state still follows playback so that
// a movie arriving mid-play is not held.
bool FollowWithoutMovie(MovieStartHold& hold, bool playing, bool gate_waiting) {
    if (!playing) {
        hold.state = MovieStartHold::kIdle;
        return false;
    }
    // Replacing the whole struct also clears both times, so nothing from the previous play counts.
    if (hold.state == MovieStartHold::kIdle) hold = MovieStartHold{MovieStartHold::kHolding};
    // While the gate waits the state stays holding, so a movie that arrives before playback really
    // moves can still be held.
    if (hold.state == MovieStartHold::kHolding && !gate_waiting) hold.state = MovieStartHold::kDone;
    return false;
}

void NoteMoviePath(MovieStartContext& context, const std::string& path) {
    if (path == context.movie_path) return;
    context.movie_path = path;
    // The hash is taken from the normalised key, not the raw path, and the same key later asks the
    // cache.
    context.clip_key = FrameID(path, 0, 0).path;
    context.published_key_hash.store(Fnv1a64(context.clip_key), std::memory_order_release);
}

}  // namespace

std::vector<int32_t> StartHoldFrames(const StartHoldRange& range) {
    if (range.frame_count < 1) return {};
    const int32_t last = range.frame_count - 1;
    // The out point is settled first because it bounds the in point. With 100 frames, an out point
    // of -1 or 250 becomes 99 and an in point of 120 then becomes 99, which leaves a one-frame
    // range, never an empty one.
    const int32_t out = (range.out_point < 0 || range.out_point > last) ? last : range.out_point;
    const int32_t in = std::clamp(range.in_point, 0, out);
    const int32_t count = FramesToCheck(range, out - in + 1);
    const int32_t step = range.reverse ? -1 : 1;
    std::vector<int32_t> frames;
    frames.reserve(static_cast<size_t>(std::max(count, 0)));
    int32_t frame = std::clamp(range.frame_on_screen, in, out);
    while (static_cast<int32_t>(frames.size()) < count) {
        frames.push_back(frame);
        frame += step;
        if (frame > out || frame < in) {
            if (!Loops(range)) break;
            // With in 10, out 20, the playhead at 19 and five frames wanted, looping gives 19, 20,
            // 10, 11, 12; without looping the list ends after 19, 20.
            frame = frame > out ? in : out;
        }
    }
    return frames;
}

bool IsScaleMismatched(float stored_scale, float wanted_scale) {
    return stored_scale > 0.0f && std::fabs(stored_scale - wanted_scale) > kStartHoldScaleTolerance;
}

bool MovieStartHold::Update(bool playing, bool gate_waiting, bool should_wait, bool wait_without_frame_check,
                            double now, const StartHoldRange& range,
                            const std::function<bool(const std::vector<int32_t>&)>& cache_holds) {
    if (!playing) {
        state = kIdle;
        return false;
    }
    if (state == kIdle) *this = MovieStartHold{kHolding};
    // Returning before first_time is set means that waiting at the gate first does not use up the
    // hold's own second.
    if (state != kHolding || gate_waiting) return false;

    if (should_wait) {
        if (first_time < 0.0) first_time = now;
        if (wait_without_frame_check) {
            // A tick that cannot check frames restarts the shorter limit, which therefore measures
            // one unbroken stretch of checkable ticks.
            ready_time = -1.0;
        } else if (ready_time < 0.0) {
            ready_time = now;
        }
        // If waiting began at 10.0 and the clip became checkable at 10.3, the hold ends by 10.8.
        // If it became checkable at 10.7, the one-second limit ends it first, at 11.0.
        const bool waited_long = now - first_time >= kStartHoldMostSeconds;
        const bool ready_long = ready_time >= 0.0 && now - ready_time >= kStartHoldAfterReadySeconds;
        if (waited_long || ready_long) {
            state = kDone;
            return false;
        }
        if (wait_without_frame_check) return true;
    }
    if (!should_wait || !cache_holds || cache_holds(StartHoldFrames(range))) {
        state = kDone;
        return false;
    }
    return true;
}

MovieStartContext& SharedMovieStartContext() {
    static MovieStartContext context;
    DOVRANE_MAIN_THREAD_STATIC(context);
    return context;
}

bool HoldMovieStartForCache(MovieStartContext& context, const MovieStartInputs& inputs, const RAMCache& cache) {
    const bool gate_waiting = inputs.gate_state == 1;
    if (inputs.movie_path_a.empty()) {
        // Called for its effect on the state; the answer without a movie is false either way.
        FollowWithoutMovie(context.hold, inputs.playing, gate_waiting);
        return false;
    }
    NoteMoviePath(context, inputs.movie_path_a);
    const uint64_t published = context.published_key_hash.load(std::memory_order_acquire);
    const int32_t readiness = inputs.movie.clip_hash == published ? inputs.movie.readiness : -1;

    bool should_wait = false;
    bool without_frame_check = false;
    // With preloading off both flags stay false, so Update goes straight to done. Turning
    // preloading on in mid-play then starts no hold until playback has stopped once.
    if (inputs.preload_all_to_ram) {
        const bool count_known = inputs.range.frame_count >= 1;
        // A clip still opening, or one with no known frame count, offers no frame list to check,
        // so the wait runs on time alone. A readiness of 0 needs no wait.
        if (readiness < 0 || (readiness > 0 && !count_known)) {
            should_wait = true;
            without_frame_check = true;
        } else {
            should_wait = readiness > 0;
            without_frame_check = readiness > 0 && inputs.playing && context.hold.state != MovieStartHold::kDone &&
                                  IsScaleMismatched(cache.StoredScaleOf(context.clip_key, 0), inputs.wanted_scale);
        }
    }
    StartHoldRange range = inputs.range;
    range.decode_latency = inputs.movie.decode_latency;
    const std::string key = context.clip_key;
    return context.hold.Update(inputs.playing, gate_waiting, should_wait, without_frame_check, inputs.now, range,
                               [&](const std::vector<int32_t>& frames) {
                                   return cache.AllFramesReady(key, 0, frames.data(),
                                                               static_cast<int32_t>(frames.size()));
                               });
}

MovieThreadReading ReadTrackAMovieThread(FilmThreadShared& film) {
    MovieThreadReading reading;
    reading.clip_hash = film.Track(0).clip_key_hash.load();
    reading.readiness = film.Track(0).intra_state.load();
    reading.decode_latency = film.intra_fill_lead.load();
    return reading;
}

void PublishPlaybackHeld(bool held, FilmThreadShared& film, PlaybackAudioState& audio) {
    film.clock_waits_for_cache.store(held);
    audio.held.store(held, std::memory_order_relaxed);
}
