#include "playback/transport/clock_helpers.h"

#include <algorithm>
#include <cmath>

int32_t RedrawFramesForWakeReasons(int32_t reason_bits, bool playing) {
    int32_t frames = 0;
    for (int32_t reason = 1; reason <= 10; ++reason) {
        if ((reason_bits & (1 << reason)) == 0) continue;
        int32_t wanted = 0;
        if (reason <= 2) wanted = 2;  // automation line, session message
        else if (reason <= 6)
            wanted = playing ? 0 : 1;  // playback draws these anyway
        else if (reason == 7)
            wanted = 1;  // timeline
        frames = std::max(frames, wanted);
    }
    return frames;
}

int32_t WaitForCacheGate::Update(bool ready, bool wanted, double now, double time_out) {
    if (!wanted || ready) {
        *this = WaitForCacheGate{};
        return kOff;
    }
    if (gave_up_) return kOff;
    if (!waiting_) {
        waiting_ = true;
        start_ = now;
        return kWaiting;
    }
    if (now - start_ > time_out) {
        gave_up_ = true;
        return kGaveUp;
    }
    return kWaiting;
}

bool FirstPictureWait::Update(bool awaiting, bool shown, double now, double time_out) {
    if (awaiting && !was_awaiting_) {
        waiting_ = true;
        start_ = now;
    }
    was_awaiting_ = awaiting;
    if (!waiting_) return false;
    // The turn that finds the picture on screen holds too: the time since the
    // turn before is that picture's first present, which a loaded machine
    // takes a second over, and counted as played it would skip the frames
    // after the first.
    if (shown || now - start_ > time_out) waiting_ = false;
    return true;
}

int32_t ClickOrDrag::Update(bool pressed, int32_t id, bool held, float x, float scale) {
    if (pressed && id != 0) {
        id_ = id;
        press_x_ = x;
        dragging_ = false;
    }
    if (id_ == 0) return kIdle;
    if (held) {
        if (dragging_) return kDragging;
        const float threshold = 4.0f * (scale > 0.0f ? scale : 1.0f);
        if (std::fabs(x - press_x_) >= threshold) {
            dragging_ = true;
            return kDragging;
        }
        return kPressed;
    }
    const bool was_drag = dragging_;
    id_ = 0;
    dragging_ = false;
    return was_drag ? kIdle : kClicked;
}

AudioClockRatio AudioClockRatios(double playback_rate, double media_rate, double sample_rate) {
    const double p = playback_rate > 0.0 ? playback_rate : 24.0;
    const double m = media_rate > 0.0 ? media_rate : p;
    return AudioClockRatio{sample_rate / m, p / m};
}
