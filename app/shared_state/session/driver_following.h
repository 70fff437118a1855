#pragma once
// A guest that follows the driver of a review session: it does not wrap
// round the in/out range by itself but waits at the end briefly for the
// driver's next frame, and it adopts the driver's frame when a frame or
// playback message of the driver shows it far enough off. Main thread only.
#include <cstdint>

// A hold at the range end lasts this long before the clock wraps by itself.
inline constexpr double kDriverHoldSeconds = 0.5;
// The gap after which a new hold starts: 1.5 frames, at least this.
inline constexpr double kDriverHoldWindowLeast = 0.25;
// Frames a playing guest may lag or lead the driver without a jump.
inline constexpr int32_t kDriverFrameTolerance = 2;

struct DriverFollowHold {
    double hold_start = -1.0;  // -1: not holding
    double last_check = -1.0;
    double hold_window = kDriverHoldWindowLeast;
    // What "status" shows of the holds: how many began, and how long the
    // latest one has kept the playhead on the end frame.
    int32_t holds_begun = 0;
    int32_t held_frame = -1;
    double held_seconds = 0.0;
};

// The window for a frame rate: 1.5 frames, at least 0.25 s.
double DriverHoldWindow(double frame_rate);

// Called when the next step would leave the in..out range while playing;
// `following`: this seat follows a driver and is not the driver. True holds
// the clock at the range end in this tick.
bool HoldAtRangeEndForDriver(DriverFollowHold& hold, bool following, double now, double frame_rate,
                             int32_t end_frame = -1);

// Whether a hold keeps the playhead on the range end at `now`.
bool HoldingAtRangeEnd(const DriverFollowHold& hold, double now);

struct DriverFollowStep {
    bool jump = false;
    int32_t frame = 0;  // the frame to move to when jumping, else the local frame
    bool wake_movie_thread = false;
};

// On a frame message of the driver while following: jump to the driver's
// frame when paused, when off by more than `tolerance`, or when holding at
// the range end and the driver has wrapped. A jump ends the hold.
DriverFollowStep FollowDriverFrame(DriverFollowHold& hold, double now, int32_t local_frame, bool local_playing,
                                   bool local_reverse, int32_t driver_frame, int32_t in_point, int32_t loop_mode,
                                   bool preload_all_to_ram, int32_t tolerance = kDriverFrameTolerance);

// On a playback-state message of the driver while following: the driver's
// frame when both play in different directions, else -1.
int32_t DriverFlipFrame(bool local_playing, bool local_reverse, bool driver_playing, bool driver_reverse,
                        int32_t driver_frame);
