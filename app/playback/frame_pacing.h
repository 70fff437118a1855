#pragma once
// Pacing of presented frames and their statistics. The refresh rate is the
// monitor's (60 Hz where it reports none, as a virtual display does). While
// buffer swaps come back without waiting for the display (a virtual display,
// vertical sync off or ignored by the driver) the pacer keeps its own timer
// and presents no faster than that rate, so neither playback nor a busy
// interface spins the processor; once swaps wait, the swap paces alone.
#include <cstdint>
#include <functional>

#include "foundation/debug_log.h"  // LogSink
#include "app/playback/frame_pacing_state.h"

// The monitor's refresh rate is read again after this many seconds.
inline constexpr double kRefreshReadEverySeconds = 2.0;
// The frame budget never drops below this.
inline constexpr double kLeastFrameBudget = 0.002;
// A swap shorter than this share of the refresh period did not wait for it.
inline constexpr double kQuickSwapShare = 0.25;
// The swap paces alone once this many swaps in a row waited; one quick swap
// (a slow software renderer's swap is not always slow) brings the own timer back.
inline constexpr int32_t kWaitingSwapsToLeaveTimer = 8;

struct PacingFacts {
    // Playing, a decoded picture shown, the frame lock off, no switch pending
    // and the current frame inside the playable count.
    bool presenting_playing_frame = false;
    int32_t shown_frame_a = -1;
    double clip_rate = 0.0;  // frames a second; unknown when not above 0
};

// True when the reported rate can be trusted to pace presents.
bool RefreshRateKnown(double refresh_rate);

// max(kLeastFrameBudget, min(1 / clip rate, 1.5 x refresh period)); the period
// is 1/60 s while the refresh rate is unknown, and the clip term is left out
// while the clip rate is.
double FrameBudget(double clip_rate, double refresh_rate);

// Seconds to wait before the swap: 0 while swaps wait for the display;
// otherwise what is left of one refresh period since the last present.
double PresentDelay(const FramePacingState& state, double now);
// After each swap: counts it waiting or quick by how long it took.
void NoteSwapDuration(FramePacingState& state, double seconds);

// Just before the swap, once per tick: reads the refresh rate again every
// kRefreshReadEverySeconds, works out the frame budget and counts the frame.
// (Slow turns are told by the "[SlowTurn]" line at the top of the turn.)
void PaceAndCountFrame(FramePacingState& state, const PacingFacts& facts, double now,
                       const std::function<double()>& read_refresh_rate, const LogSink& verbose_log = {});
