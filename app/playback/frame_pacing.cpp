/*
 * Keeps the timing figures of presented frames. Before a swap, PaceAndCountFrame refreshes the
 * display rate when due, derives the budget from it and counts the playing frame. Around the swap,
 * PresentDelay and NoteSwapDuration share waiting_swaps, which decides whether the own timer runs.
 * None of these functions writes last_present.
 */
#include "app/playback/frame_pacing.h"

#include "app/shared_state/frame_wait_state.h"  // kAssumedRefreshRate

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kRefreshPeriodShare = 1.5;  // a missed refresh still fits the budget

double RefreshPeriod(double refresh_rate) {
    return RefreshRateKnown(refresh_rate) ? 1.0 / refresh_rate : 1.0 / kAssumedRefreshRate;
}

void CountPlayingFrame(FramePacingState& state, const PacingFacts& facts) {
    if (!facts.presenting_playing_frame) {
        state.last_presented_frame = -1;  // a pause or a switch is no drop
        return;
    }
    ++state.frames_shown;
    if (state.last_presented_frame >= 0) {
        // The distance is absolute, so reverse play counts alike: going from frame 10 to 13, or 13
        // to 10, adds two drops. Widening to 64 bits keeps the subtraction from overflowing.
        const int64_t step = std::llabs(int64_t{facts.shown_frame_a} - state.last_presented_frame);
        if (step == 0) ++state.frames_repeated;
        if (step > 1) state.frames_dropped += static_cast<uint64_t>(step - 1);
    }
    state.last_presented_frame = facts.shown_frame_a;
}

}  // namespace

bool RefreshRateKnown(double refresh_rate) { return std::isfinite(refresh_rate) && refresh_rate > 1.0; }

double FrameBudget(double clip_rate, double refresh_rate) {
    // At 60 Hz the refresh term is 25 ms: a 24 fps clip (41.7 ms) gets 25 ms, a 60 fps clip 16.7
    // ms.
    double budget = kRefreshPeriodShare * RefreshPeriod(refresh_rate);
    if (std::isfinite(clip_rate) && clip_rate > 0.0) budget = std::min(budget, 1.0 / clip_rate);
    return std::max(kLeastFrameBudget, budget);
}

double PresentDelay(const FramePacingState& state, double now) {
    if (state.waiting_swaps >= kWaitingSwapsToLeaveTimer || state.last_present < 0.0) return 0.0;
    return std::max(0.0, state.last_present + RefreshPeriod(state.refresh_rate) - now);
}

void NoteSwapDuration(FramePacingState& state, double seconds) {
    // At 60 Hz a swap under about 4.2 ms is quick.
    if (seconds < kQuickSwapShare * RefreshPeriod(state.refresh_rate)) state.waiting_swaps = 0;
    else if (state.waiting_swaps < kWaitingSwapsToLeaveTimer)
        ++state.waiting_swaps;
}

void PaceAndCountFrame(FramePacingState& state, const PacingFacts& facts, double now,
                       const std::function<double()>& read_refresh_rate, const LogSink&) {
    if (read_refresh_rate && now - state.last_refresh_read > kRefreshReadEverySeconds) {
        state.refresh_rate = read_refresh_rate();
        state.last_refresh_read = now;
    }
    state.frame_budget = FrameBudget(facts.clip_rate, state.refresh_rate);
    CountPlayingFrame(state, facts);
}
