/*
 * Keeps the tallies of how punctually playback shows its frames. Each turn UpdatePlaybackHealth
 * first sets the tolerance, then lets FollowTheClock register and judge the due frame, and last
 * records misses, the busy time and new pictures. A due frame stays unsettled until it appears, is
 * replaced, or playback stops or jumps. The report functions also trim the timed windows, so they
 * need the record writable.
 */
#include "platform/main_thread.h"
#include "playback/transport/playback_health.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRefreshSampleSeconds = 2.0;
constexpr double kLeastTolerance = 0.002;

// A frame can be found late in several turns and again when it is replaced; the flag holds the
// tally to one until the next due frame clears it.
void CountLateOnce(PlaybackHealth& health) {
    if (health.late_counted) return;
    ++health.late_frames;
    health.late_counted = true;
}

void JudgeDueFrame(PlaybackHealth& health, const PlaybackTurn& turn, bool fresh) {
    if (turn.on_screen == health.due_frame && turn.on_screen_valid) {
        // Only the turn in which the frame fell due can count as on time; appearing in a later
        // turn is late whatever the lateness says. Negative lateness counts as 0.
        const bool within = fresh && std::max(turn.lateness, 0.0) <= health.late_tolerance;
        if (within) {
            ++health.frames_on_time;
        } else {
            CountLateOnce(health);
        }
        health.settled = true;
        return;
    }
    CountLateOnce(health);  // judged again in later turns, never counted twice
}

void FollowTheClock(PlaybackHealth& health, const PlaybackTurn& turn, bool playing) {
    if (!playing) {
        // With no due frame, the first turn after a pause that has no step takes its target as
        // settled and judges nothing.
        health.due_frame = -1;
        health.settled = true;
        return;
    }
    if (turn.steps > 0) {
        // Must run before due_frame is overwritten, or the old frame's miss would be lost.
        if (health.due_frame >= 0 && !health.settled) {
            ++health.frames_missed;  // replaced before it reached the screen
            CountLateOnce(health);
        }
        health.frames_due += turn.steps;
        // A turn of 3 steps adds 3 due, 2 missed and 2 late; the third frame is the new due frame
        // and is judged by itself.
        health.frames_missed += turn.steps - 1;  // stepped over
        health.late_frames += turn.steps - 1;
        health.due_frame = turn.target;
        health.settled = false;
        health.late_counted = false;
        JudgeDueFrame(health, turn, true);
        return;
    }
    if (turn.target != health.due_frame) {  // moved without advancing: nothing to judge
        health.due_frame = turn.target;
        health.settled = true;
        return;
    }
    if (!health.settled) JudgeDueFrame(health, turn, false);
}

void KeepLongestTurn(PlaybackHealth& health, const PlaybackTurn& turn) {
    // The first turn has no earlier one to measure from.
    if (health.last_turn_time < 0.0) return;
    const double busy = std::max(turn.now - health.last_turn_time - turn.waited, 0.0);
    // Shorter or equal samples at the back can never be the maximum again, so they go. The rest
    // stay in decreasing order with the longest at the front.
    auto& samples = health.longest.samples;
    while (!samples.empty() && samples.back().second <= busy) samples.pop_back();
    samples.emplace_back(turn.now, busy);
    health.longest.FrontWithin(turn.now);  // reading trims what left the window
}

// Reading the rate trims the window, so a window nobody asks about stays short.
void Stamp(EventWindow& window, double now) {
    window.stamps.push_back(now);
    EventRatePerSecond(window, now);
}

}  // namespace

void UpdatePlaybackHealth(PlaybackHealth& health, const PlaybackTurn& turn) {
    // A rate just above 1 rounds to 1, and the interval below then falls back to that of 60 Hz.
    health.display_hz = turn.refresh_rate > 1.0 ? static_cast<int32_t>(std::lround(turn.refresh_rate)) : 60;
    const double interval = health.display_hz > 1 ? 1.0 / health.display_hz : 1.0 / 60.0;
    // One and a half refreshes, but no more than one clip frame: at 60 Hz that is 25 ms for a 24
    // fps clip and 8.3 ms for a 120 fps clip.
    double tolerance = 1.5 * interval;
    if (turn.clip_rate > 0.0) tolerance = std::min(tolerance, 1.0 / turn.clip_rate);
    health.late_tolerance = std::max(tolerance, kLeastTolerance);

    const bool playing = turn.counting && turn.shown_playing;
    health.lost_frames = turn.skipped_total;
    // Taken before FollowTheClock so that the loop below stamps exactly the misses this turn
    // added.
    const int64_t missed_before = health.frames_missed;
    FollowTheClock(health, turn, playing);
    // Counts turns, not frames: a due frame that stays away for three turns adds 3 here but at
    // most 1 to late_frames.
    if (playing && !(turn.on_screen == health.due_frame && turn.on_screen_valid)) ++health.iterations_missed;
    for (int64_t i = missed_before; i < health.frames_missed; ++i) Stamp(health.missed, turn.now);

    KeepLongestTurn(health, turn);
    // Must follow KeepLongestTurn, which measures from the previous turn's time.
    health.last_turn_time = turn.now;
    if (turn.shown_playing && turn.on_screen >= 0 && turn.on_screen != health.last_shown_frame)
        Stamp(health.shown, turn.now);
    // Left alone while another picture is shown, so returning to the same frame does not count as
    // a new one.
    if (turn.shown_playing) health.last_shown_frame = turn.on_screen;
}

double LongestTurnMs(PlaybackHealth& health, double now) { return health.longest.FrontWithin(now) * 1000.0; }

void WritePlaybackHealthKeys(PlaybackHealth& health, double now, nlohmann::json& playback) {
    playback["loop_iterations_missed"] = health.iterations_missed;
    // Same value as the key above, so both must change together.
    playback["dropped_frames"] = health.iterations_missed;
    playback["frames_due"] = health.frames_due;
    playback["frames_on_time"] = health.frames_on_time;
    playback["late_frames"] = health.late_frames;
    playback["lost_frames"] = health.lost_frames;
    playback["longest_iteration_ms"] = LongestTurnMs(health, now);
    playback["presented_fps"] = EventRatePerSecond(health.shown, now);
    playback["late_tolerance_ms"] = health.late_tolerance * 1000.0;
    playback["display_hz"] = health.display_hz;
}

nlohmann::json JsonTenths(double ms) {
    if (ms < 0.0) return nullptr;
    return std::round(ms * 10.0) / 10.0;
}

PlaybackHealth& ThePlaybackHealth() {
    static PlaybackHealth health;
    DOVRANE_MAIN_THREAD_STATIC(health);
    return health;
}
