#pragma once
// What the playback clock keeps between ticks.
#include <cstdint>

#include "playback/transport/clock_helpers.h"
#include "playback/transport/shot_wait.h"

// Main-thread state of the clock besides MainLoopState's.
struct PlaybackClockStepState {
    WaitForCacheGate gate;
    double gate_wait_start = -1.0;  // when the gate began waiting; -1 not waiting
    bool gate_hold_reported = false;
    FirstPictureWait first_picture;
    double transition_start = 0.0;
    uint64_t tick_counter = 0;
    double last_position_save = -1.0;
    ShotWait shot_wait;

    // Outputs of the latest tick.
    double fps = 24.0;
    int32_t gate_result = WaitForCacheGate::kOff;
    bool first_picture_wait = false;  // the clip on screen holds for its first picture
    bool hold = false;
    int32_t step_count = 0;
    double next_frame_due = -1.0;  // tick clock seconds; -1 no frame due

    // Jump check and request flush.
    int32_t last_frame_seen = -1;
    int32_t previous_tick_frame = -1;
    bool was_scrubbing = false;

    // Without real-time playback: when the playhead's frame began to wait
    // for the screen; -1 when it is not waiting.
    double frame_wait_start = -1.0;
};
