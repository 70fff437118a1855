/*
 * Turns elapsed time into playhead moves, in stretches that run in order within a tick.
 * GatePlaybackTick settles the rate and whether playback must wait, StepPlaybackTick spends the
 * banked time in whole frames, and PublishPlayheadAfterUpload passes the result to audio, film
 * threads and request queues. NoteShotWaitFrame records held or missing pictures for the decision
 * at a shot's end. The stretches share the playhead and accumulator in MainLoopState and the
 * tick's results in PlaybackClockStepState, so a later one relies on what an earlier one stored. A
 * playlist advance is returned as a row number, not loaded here.
 */
#include "app/playback/playback_clock_step.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>

#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache_access.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_watcher_gate_text.h"
#include "playback/transport/fps_preset.h"
#include "playback/audio/playback_audio.h"
#include "playback/transport/playback_clock.h"
#include "playlist/playlist_manager.h"
#include "settings/playback_history_store.h"

namespace {

// The give-up message in GatePlaybackTick spells out 3 s, so change the two together.
constexpr double kGateTimeOutSeconds = 3.0;
// Beyond the slowest first picture of a loaded machine's start.
constexpr double kFirstPictureTimeOutSeconds = 5.0;
constexpr double kGateReportSeconds = 0.5;
constexpr double kTransitionTimeOutSeconds = 3.0;
constexpr double kPositionSaveSeconds = 2.0;
constexpr double kFrameWaitGiveUpSeconds = 3.0;
constexpr uint64_t kVerboseEveryTicks = 100;
// A move of up to this many frames in play direction passes as playback; a longer one is taken for
// a jump and can make the movies seek.
constexpr int64_t kLargestPlaybackMove = 60;

// Track B's frame: track A's moved by the offset, held inside int32_t.
int32_t OffsetFrame(int32_t a, int32_t b) {
    // Summed in 64 bits because an int32_t addition could overflow before the clamp sees it.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

std::string FixedSix(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(6) << value;
    return out.str();
}

// Once per wait, half a second in, says which latch holds Play.
void ReportCacheGateHold(PlaybackClockStepState& clock, bool gate_reset, double now, bool ab_compare_on,
                         bool metadata_a, bool metadata_b) {
    // The reset comes first, so once playback can run or stops being active, a later wait is timed
    // and reported afresh.
    if (gate_reset) {
        clock.gate_wait_start = -1.0;
        clock.gate_hold_reported = false;
        return;
    }
    if (clock.gate_result != WaitForCacheGate::kWaiting) return;
    if (clock.gate_wait_start < 0.0) clock.gate_wait_start = now;
    if (clock.gate_hold_reported || now - clock.gate_wait_start < kGateReportSeconds) return;
    clock.gate_hold_reported = true;
    // With latch A up, what holds Play is the clip switch's probe (or latch B).
    WriteWarningLog(WaitForCacheGateText(metadata_a, metadata_b, ab_compare_on, kGateReportSeconds));
}

// Both movie tracks seek again to where the playhead now is.
void RaiseMovieReseeks(const MainLoopState& state, const ClockTickFacts& facts, PlaybackOutlets& outlets) {
    // Reads current_frame at the time of the call, so a caller that wraps the playhead must do so
    // before raising the seeks.
    if (facts.track_a_movie) RaiseReseekRequest(outlets, kFilmTrackA, state.current_frame);
    if (facts.track_b_movie)
        RaiseReseekRequest(outlets, kFilmTrackB, OffsetFrame(state.current_frame, facts.track_b_offset));
}

// One tick's stepping: the range and the tick's inputs.
struct StepContext {
    MainLoopState& state;
    PlaybackClockStepState& clock;
    const ClockTickFacts& facts;
    PlaybackOutlets& outlets;
    RangeEndHolds& end_holds;
    double frame_duration;
    int32_t in_point;
    int32_t out_point;
    int32_t row_to_load = -1;  // the playlist row the range end moves on to
};

// Takes one frame's duration off the accumulator instead of clearing it, so the remainder counts
// towards the next frame. At 24 fps, 0.05 s banked leaves about 0.0083 s. Without that, playback
// would run slow.
void CompleteStep(StepContext& step, int32_t next) {
    step.outlets.video_stall->store(false);
    step.state.current_frame = next;
    ++step.clock.step_count;
    step.state.frame_time_accumulator -= step.frame_duration;
}

// The playhead goes back to the start of the range in play direction.
void WrapToRangeStart(StepContext& step) {
    // Leaves the accumulator alone; the callers zero it themselves, before or after the wrap.
    step.state.current_frame = step.state.reverse ? step.out_point : step.in_point;
    ++step.clock.step_count;
}

void StopAtRangeEnd(StepContext& step) {
    step.state.playing = false;
    step.state.frame_time_accumulator = 0.0;
}

// The end of the range in playlist playback: the next shot, or a replay of
// this one while its frames are still reaching the cache.
void EndShotInPlaylist(StepContext& step, int32_t direction, bool wrap) {
    // Looked up before the shot's end is decided: with no neighbour playback stops at once, even
    // if frames of this shot were missed.
    const int32_t neighbour = NeighbourPlaylistIndex(direction, wrap);
    step.state.frame_time_accumulator = 0.0;
    if (neighbour < 0) {
        step.state.playing = false;
        return;
    }
    ShotWait& shot = step.clock.shot_wait;
    const int32_t decision = DecideShotEnd(step.facts.dont_wait_incomplete_shots, shot);
    shot.last_end = AdvanceKindName(decision);
    if (decision == kShotEndLoop) {
        shot.EndPass();
        ++shot.loops_waiting;
        WrapToRangeStart(step);
        return;
    }
    // Reached when the decision is to leave the shot. An incomplete shot is counted in both
    // directions, but the warning is written for forward play alone.
    if (shot.missed_this_pass > 0) {
        ++shot.advances_incomplete;
        if (!step.state.reverse) {
            WriteWarningLog("[ShotWait] shot left incomplete (" + shot.last_end +
                            "): " + std::to_string(shot.missed_this_pass) + " frames missed in its last pass");
        }
    }
    // Only noted here: the row travels back through AdvanceByWholeFrames and StepPlaybackTick to
    // the caller, which gets it after stepping has ended.
    step.row_to_load = neighbour;
}

bool HeldAtRangeEnd(StepContext& step) {
    const double now = step.facts.tick_time;
    const double fps = step.clock.fps;
    RangeEndHolds& holds = step.end_holds;
    // The driver's hold is asked first; while it holds, the still hold is not consulted in this
    // tick.
    if (HoldAtRangeEndForDriver(holds.follow, holds.following, now, fps, step.state.current_frame)) return true;
    // A copy, so this tick's time and rate can be filled in without altering the inputs kept in
    // the holds.
    StillHoldInputs still = holds.still_inputs;
    still.now = now;
    still.fps = fps;
    return HoldStillAtEnd(holds.still, still);
}

// One frame of playback; false when stepping ends for this tick.
bool StepOnce(StepContext& step) {
    MainLoopState& state = step.state;
    // Brings a playhead outside the range back in before stepping: with range 10 to 20 and the
    // playhead at 5, forward play goes to 11. If in_point lies above out_point this yields
    // out_point, where std::clamp would be undefined.
    state.current_frame = std::min(std::max(state.current_frame, step.in_point), step.out_point);
    const int32_t next = state.reverse ? state.current_frame - 1 : state.current_frame + 1;
    if (next >= step.in_point && next <= step.out_point) {
        CompleteStep(step, next);
        return true;
    }

    // Asked before any loop mode, so a hold delays turning, wrapping, advancing and stopping
    // alike. Clearing the accumulator keeps the held time from being played back in a burst on
    // release.
    if (HeldAtRangeEnd(step)) {
        state.frame_time_accumulator = 0.0;
        return false;
    }
    if (PlaybackLoopSettings().loop_mode == kLoopPingPong) {
        // PingPongTurn flips state.reverse through its reference. The turn costs one frame of time
        // like an ordinary step, so the stepping loop may go on in the new direction within the
        // same tick.
        CompleteStep(step, PingPongTurn(step.in_point, step.out_point, state.reverse));
        return true;
    }
    if (PlaybackLoopSettings().loop_mode == kLoopSingleVideo) {
        WrapToRangeStart(step);
        // Forward with everything preloaded the film thread has the frames
        // already; going backwards it always has to seek.
        if (state.reverse || !step.facts.preload_all_to_ram) RaiseMovieReseeks(state, step.facts, step.outlets);
        state.frame_time_accumulator = 0.0;
        return false;
    }

    const int32_t direction = state.reverse ? -1 : 1;
    const bool row_valid = step.facts.current_row >= 0 && step.facts.current_row < step.facts.playlist_rows;
    const bool playlist_mode =
        PlaybackLoopSettings().loop_mode == kLoopOff || PlaybackLoopSettings().loop_mode == kLoopPlaylist;
    // With looping off the playlist takes over even on its last row, where EndShotInPlaylist finds
    // no neighbour and stops. With playlist looping, a missing neighbour keeps it from taking
    // over, and the clip itself wraps further down.
    const bool playlist_takes_over =
        playlist_mode && state.playlist_playback && step.facts.playlist_rows >= 2 && row_valid &&
        (PlaybackLoopSettings().loop_mode != kLoopPlaylist || NeighbourPlaylistIndex(direction, true) >= 0);
    if (playlist_takes_over) {
        EndShotInPlaylist(step, direction, PlaybackLoopSettings().loop_mode == kLoopPlaylist);
        return false;
    }
    if (step.facts.loop_toggle || PlaybackLoopSettings().loop_mode != kLoopOff) {
        WrapToRangeStart(step);
        RaiseMovieReseeks(state, step.facts, step.outlets);
        state.frame_time_accumulator = 0.0;
        return false;
    }
    StopAtRangeEnd(step);
    return false;
}

// Layer 0 at the proxy scale in effect for the track's clip.
bool CachedAtScaleInEffect(const RamCacheAccess& cache, const ClockTickFacts& facts, int track, int32_t frame) {
    const std::string& path = track == kFilmTrackA ? facts.key_path_a : facts.key_path_b;
    const bool movie = track == kFilmTrackA ? TrackMovies().movie_a.load() : TrackMovies().movie_b.load();
    return cache.HasFrameAtScale(FrameID{path, frame, 0}, ProxyScaleFor(path, movie, false));
}

// A movie's jump is asked of its film thread, not of the request queues: the
// seek record takes its request time here.
void StampSeekRequested(int32_t frame) {
    // Stamps only when the latency record is following this very frame; a seek elsewhere must not
    // set its request time.
    if (FrameLatency().target_frame.load() == frame) FrameLatency().StampRequested(SecondsSinceStart());
}

void SavePositionOfSequence(PlaybackClockStepState& clock, const MainLoopState& state, const ClockTickFacts& facts) {
    if (facts.track_a_movie) return;
    // The first call merely starts the interval, so nothing is saved until two seconds later. The
    // time is renewed before the row is checked, so an invalid row skips that save and the next
    // try comes an interval later.
    if (clock.last_position_save < 0.0) {
        clock.last_position_save = facts.tick_time;
        return;
    }
    if (facts.tick_time - clock.last_position_save < kPositionSaveSeconds) return;
    clock.last_position_save = facts.tick_time;
    const bool row_valid = facts.current_row >= 0 && facts.current_row < facts.playlist_rows;
    if (row_valid) RememberClipPosition(facts.current_row_path, state.current_frame, facts.track_a_count);
}

// True when the transition is given up this tick.
bool TimeOutTransition(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts) {
    if (!state.playlist_transitioning) {
        clock.transition_start = 0.0;
        return false;
    }
    // Zero stands for no transition being timed; the first tick of one records its start.
    if (clock.transition_start == 0.0) {
        clock.transition_start = facts.tick_time;
        return false;
    }
    if (facts.tick_time - clock.transition_start <= kTransitionTimeOutSeconds) return false;
    state.playlist_transitioning = false;
    // Cleared along with the transition, and before GatePlaybackTick hands this flag to the
    // first-picture wait in the same tick.
    state.awaiting_first_picture = false;
    clock.transition_start = 0.0;
    WriteVerboseLog("[PlaybackLoop] Transition timeout! Forcing g_playlist_transitioning = false");
    return true;
}

// Without real-time playback the playhead moves on only once its frame is on
// screen, one frame a tick, and banks no time meanwhile; a frame that never
// arrives is given up after a while so a broken file cannot stop playback.
bool WaitsForFrameOnScreen(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts) {
    const double frame_duration = 1.0 / clock.fps;
    // Caps the bank at one frame, so the time spent waiting does not turn into a run of steps once
    // the picture arrives.
    state.frame_time_accumulator = std::min(state.frame_time_accumulator, frame_duration);
    // A negative shown frame means there is no picture to compare with, so it does not hold the
    // playhead here.
    if (state.shown_frame_a == state.current_frame || state.shown_frame_a < 0) {
        clock.frame_wait_start = -1.0;
        return false;
    }
    if (clock.frame_wait_start < 0.0) clock.frame_wait_start = facts.tick_time;
    if (facts.tick_time - clock.frame_wait_start < kFrameWaitGiveUpSeconds) return true;
    // Restarting the timer gives the next frame its own three seconds.
    clock.frame_wait_start = -1.0;
    return false;
}

// The playlist row the range end moves on to, or -1.
int32_t AdvanceByWholeFrames(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                             PlaybackOutlets& outlets, RangeEndHolds& end_holds) {
    // Getting as far as advancing ends the transition, so the time-out is left for one that stays
    // blocked.
    state.playlist_transitioning = false;
    const bool start_wait_applies = !facts.track_a_frame_locked && state.current_frame < facts.track_a_count;
    const int32_t count =
        static_cast<int32_t>(std::min<int64_t>(facts.playable_count, std::numeric_limits<int32_t>::max()));
    const PacingRange range{state.reverse, state.in_point, state.out_point};
    state.frame_time_accumulator = AdvancePlaybackClock(
        state.clock, facts.interface_frame, *outlets.video_stall, state.frame_time_accumulator, facts.tick_delta,
        facts.tick_time, clock.fps, state.current_frame, state.shown_frame_a, count, range, start_wait_applies);
    // Written as a negated comparison so NaN is turned away too. It must stay ahead of both
    // divisions by fps, the one in WaitsForFrameOnScreen and the one below.
    if (!(clock.fps > 0.0)) return -1;
    if (!facts.realtime_playback && WaitsForFrameOnScreen(state, clock, facts)) return -1;

    const int32_t last = count - 1;
    // An out point that is negative or past the end means the last playable frame: with 100
    // playable frames, -1 and 100 both give 99.
    StepContext step{state,          clock,
                     facts,          outlets,
                     end_holds,      1.0 / clock.fps,
                     state.in_point, (state.out_point < 0 || state.out_point >= count) ? last : state.out_point};
    // A late tick may take several steps: at 24 fps, 0.1 s banked moves two frames and leaves
    // about 0.017 s. Playing is tested again because a step can stop playback.
    while (state.frame_time_accumulator >= step.frame_duration && state.playing) {
        if (facts.one_step_a_tick && clock.step_count >= 1) {
            // Limits the debt to one frame, so a slow machine does not pile up time it can never
            // spend at one step a tick.
            state.frame_time_accumulator = std::min(state.frame_time_accumulator, step.frame_duration);
            break;
        }
        if (!StepOnce(step)) break;
        if (!facts.realtime_playback) break;
    }
    return step.row_to_load;
}

}  // namespace

int32_t PingPongTurn(int32_t in_point, int32_t out_point, bool& reverse) {
    // A range of one frame has nowhere to turn, so the direction stays as it was.
    if (in_point >= out_point) return std::min(in_point, out_point);
    reverse = !reverse;
    // The end frame is not repeated: in range 0 to 10, forward play turns from 10 to 9 and reverse
    // play from 0 to 1.
    return reverse ? out_point - 1 : in_point + 1;
}

bool WithinPlayAhead(int32_t current, int32_t last, int64_t frame_count, bool reverse) {
    if (last == -1 || frame_count <= 0) return false;
    const int64_t difference = reverse ? static_cast<int64_t>(last) - current : static_cast<int64_t>(current) - last;
    // Measures the move around the clip's ends, so a loop is not mistaken for a jump: with 100
    // frames, going from 98 to 1 gives -97, then 3. Adding frame_count before the second remainder
    // is needed because % keeps the sign in C++. An unchanged frame gives 0 and is no advance.
    const int64_t moved = ((difference % frame_count) + frame_count) % frame_count;
    return moved >= 1 && moved <= kLargestPlaybackMove;
}

// ---- Outlets ----

// ---- The clock's stretches of the tick ----

bool ClockWaits(const PlaybackClockStepState& clock) {
    return clock.gate_result == WaitForCacheGate::kWaiting || clock.first_picture_wait;
}

// Runs before StepPlaybackTick, which reads the fps, gate_result and first_picture_wait stored
// here. Returns whether a stuck transition was given up in this tick.
bool GatePlaybackTick(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                      PlaybackOutlets& outlets) {
    clock.fps = FpsPresetValue(facts.fps_preset_index, facts.custom_fps);
    outlets.fps.store(static_cast<float>(clock.fps));
    SavePositionOfSequence(clock, state, facts);

    bool can_play = facts.metadata_a && (!state.ab_compare_on || facts.metadata_b);
    // A switch still probing blocks playback even when the metadata is already there.
    if (state.switch_state == 2 && state.switch_probe) can_play = false;

    if (++clock.tick_counter % kVerboseEveryTicks == 0) {
        WriteVerboseLog(
            "[PlaybackLoop] ticks=" + std::to_string(clock.tick_counter) + ", is_playing=" + TrueFalse(state.playing) +
            ", seq_size=" + std::to_string(facts.playable_count) +
            ", transitioning=" + TrueFalse(state.playlist_transitioning) + ", can_play=" + TrueFalse(can_play) +
            ", accumulator=" + FixedSix(state.frame_time_accumulator) + ", delta_time=" + FixedSix(facts.tick_delta));
    }
    // Comes after the log line, which therefore shows the transition as the tick found it.
    const bool transition_timed_out = TimeOutTransition(state, clock, facts);

    const bool play_active = state.playing && facts.playable_count > 0;
    clock.gate_result = clock.gate.Update(can_play, play_active, facts.tick_time, kGateTimeOutSeconds);
    clock.first_picture_wait = clock.first_picture.Update(state.awaiting_first_picture, state.shown_frame_a >= 0,
                                                          facts.tick_time, kFirstPictureTimeOutSeconds);
    if (outlets.film != nullptr) {
        outlets.film->track_b_on_screen.store(state.ab_compare_on && state.ab_view != 0);
        outlets.film->ab_compare_on.store(state.ab_compare_on);
    }
    if (clock.gate_result == WaitForCacheGate::kGaveUp) {
        WriteInfoLog(
            "[PlaybackLoop] Wait-for-cache gate gave up after 3 s with no metadata for the active clip; "
            "resuming playback anyway (the clip may be unreadable).");
    }
    // The gate is reset whenever nothing is waiting: playback is inactive, or it can run.
    ReportCacheGateHold(clock, !play_active || can_play, facts.tick_time, state.ab_compare_on, facts.metadata_a,
                        facts.metadata_b);
    return transition_timed_out;
}

int32_t StepPlaybackTick(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                         PlaybackOutlets& outlets, bool hold, RangeEndHolds& end_holds) {
    // Kept for NoteShotWaitFrame, which must tell a held frame from a missed one.
    clock.hold = hold;
    // Zeroed before stepping because the one-step-a-tick limit reads it.
    clock.step_count = 0;

    int32_t row_to_load = -1;
    const bool play_active = state.playing && facts.playable_count > 0;
    const bool may_advance = play_active && !ClockWaits(clock);
    // A tick that is paused, waiting or held drops the banked time, so playback resumes from the
    // frame it stood on without leaping ahead.
    if (may_advance && !clock.hold) row_to_load = AdvanceByWholeFrames(state, clock, facts, outlets, end_holds);
    else
        state.frame_time_accumulator = 0.0;

    const bool frame_due = may_advance && clock.fps > 0.0;
    // Uses the accumulator left after stepping: at tick time 10.0, 24 fps and 0.01 s banked, the
    // next frame is due at about 10.032.
    clock.next_frame_due = frame_due ? facts.tick_time + 1.0 / clock.fps - state.frame_time_accumulator : -1.0;
    return row_to_load;
}

// Call it after the tick's gate and step, whose wait and hold results it reads. While the clock
// stands still a frame is noted as held, since it still has time to arrive.
void NoteShotWaitFrame(const MainLoopState& state, PlaybackClockStepState& clock, bool track_a_frame_locked,
                       int32_t frame_to_show, bool frame_ready) {
    if (!state.playing) return;
    if (ClockWaits(clock) || clock.hold) {
        clock.shot_wait.NoteHeld(frame_to_show);
        return;
    }
    // A locked frame on A does not follow the playhead, so its absence says nothing about the
    // shot's pass.
    if (!track_a_frame_locked && !frame_ready) clock.shot_wait.NoteMissed(frame_to_show);
}

void PublishPlayheadAfterUpload(MainLoopState& state, PlaybackClockStepState& clock, const ClockTickFacts& facts,
                                PlaybackOutlets& outlets, const RamCacheAccess& cache) {
    const int32_t current = state.current_frame;
    if (current != clock.last_frame_seen && facts.playable_count > 0) {
        // Ping-pong accepts either direction because reverse may have flipped within the tick:
        // going from 8 over 9 and 10 back to 9 ends in reverse, yet the net move is one forward.
        const bool advance = WithinPlayAhead(current, clock.last_frame_seen, facts.playable_count, state.reverse) ||
                             (PlaybackLoopSettings().loop_mode == kLoopPingPong &&
                              WithinPlayAhead(current, clock.last_frame_seen, facts.playable_count, !state.reverse));
        // The first frame seen has nothing to be compared with, so it raises no seek but is still
        // published to audio.
        if (!advance && clock.last_frame_seen != -1) {
            // While scrubbing over cached frames the film thread need not chase the pointer.
            const auto needs_seek = [&](int track, int32_t frame) {
                return !(facts.scrubbing && CachedAtScaleInEffect(cache, facts, track, frame));
            };
            if (facts.track_a_movie && needs_seek(kFilmTrackA, current)) {
                RaiseReseekRequest(outlets, kFilmTrackA, current);
                StampSeekRequested(current);
            }
            // Track B is judged by its own offset frame, so one track may seek while the other
            // finds its picture cached.
            const int32_t frame_b = OffsetFrame(current, facts.track_b_offset);
            if (facts.track_b_movie && needs_seek(kFilmTrackB, frame_b))
                RaiseReseekRequest(outlets, kFilmTrackB, frame_b);
        }
        clock.last_frame_seen = current;
        outlets.audio_playhead.store(current);
    }
    outlets.accumulator.store(state.frame_time_accumulator);
    outlets.playing.store(state.playing);

    // Scrubbing over cached frames raised no seeks, so letting go brings the movie tracks to where
    // the playhead ended. This reads the previous tick's scrubbing flag and must come before the
    // update below.
    if (facts.primary_released && clock.was_scrubbing) RaiseMovieReseeks(state, facts, outlets);
    clock.was_scrubbing = facts.scrubbing;

    // Checked after the seeks above are raised; one from an earlier tick counts too while its flag
    // is still up.
    bool reseek_pending = false;
    if (outlets.film != nullptr) {
        reseek_pending = (facts.track_a_movie && outlets.film->Track(kFilmTrackA).seek_requested.load()) ||
                         (facts.track_b_movie && outlets.film->Track(kFilmTrackB).seek_requested.load());
    }
    // Compares plain frame numbers from tick to tick, without wrapping: a loop from 99 to 0 is a
    // big move here, although WithinPlayAhead takes it for playback.
    const bool big_move =
        clock.previous_tick_frame != -1 && std::llabs(static_cast<int64_t>(current) - clock.previous_tick_frame) >= 2;
    // A jump, a scrub or a movie seek makes the queued requests useless: only the new window is posted.
    if (facts.scrubbing || big_move || reseek_pending) DrainFrameRequestQueue(true);
    clock.previous_tick_frame = current;
}
