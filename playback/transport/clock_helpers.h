#pragma once
// Small helpers around the playback clock: the wait-for-cache gate, the press/drag tracker, the redraw count
// of wake reasons and the names of the main loop's wait states.
#include <cstdint>

// Extra interface frames (0, 1 or 2) to draw for the wake reasons set in
// `reason_bits` (bit r for reason r).
int32_t RedrawFramesForWakeReasons(int32_t reason_bits, bool playing);

// The audio clock against the picture clock: sound samples per media frame
// and the playback speed. A playback rate not above 0 (or not a number) is
// taken as 24, then a media rate not above 0 as the playback rate.
struct AudioClockRatio {
    double samples_per_frame = 0.0;
    double speed = 1.0;
};
AudioClockRatio AudioClockRatios(double playback_rate, double media_rate, double sample_rate);

// Holds playback while the active clip has no frames to show yet, and gives
// up after a time-out so an unreadable clip does not stall playback for ever.
class WaitForCacheGate {
public:
    static constexpr int32_t kOff = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kGaveUp = 2;  // returned once per wait

    int32_t Update(bool ready, bool wanted, double now, double time_out);

private:
    bool waiting_ = false;
    bool gave_up_ = false;
    double start_ = 0.0;
};

// Holds playback from the moment a clip starts waiting for its first picture
// until a picture of it is on screen, so the clock does not count the
// opening (on a loaded machine, seconds of slow first turns) as played time
// and run ahead of the decoder, which starts where the clip opened: the
// viewer would stay blank until the decoder caught up with the playhead.
// Gives up after a time-out, so a clip whose pictures never come still plays.
class FirstPictureWait {
public:
    // `awaiting`: the clip on screen awaits its first decoded frame (each
    // rise starts a wait); `shown`: a picture of it is on screen. True while
    // playback holds, the turn that ends the wait included.
    bool Update(bool awaiting, bool shown, double now, double time_out);

private:
    bool was_awaiting_ = false;
    bool waiting_ = false;
    double start_ = 0.0;
};

// Tells a click from a drag of a pressed control.
class ClickOrDrag {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kPressed = 1;
    static constexpr int32_t kDragging = 2;
    static constexpr int32_t kClicked = 3;

    // `pressed`: pressed this frame; `id`: the control (0 none); `held`: the
    // button is still down; `x` the pointer position. A move of 4 pixels
    // times the interface scale makes a drag.
    int32_t Update(bool pressed, int32_t id, bool held, float x, float scale);

private:
    int32_t id_ = 0;
    bool dragging_ = false;
    float press_x_ = 0.0f;
};
