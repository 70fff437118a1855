/*
 * Decides when a clip moves one proxy tier down or up, as a state machine over the clip's kept
 * state. A judgement first handles the cases that stop or reset judging, then weighs an earlier
 * step once it has settled, or else looks for a new one. Steps down are stacked with their timings
 * before and after; a step up takes the top one off and saves it so that it can be put back. The
 * clip's scale is the smaller of its limit and its fit scale.
 */
#include "app/preload/slow_decode_tiers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "playback/timecode/timecode_texts.h"  // ProxyTierLabel
#include "viewer/decode_health.h"              // FpsText

namespace {

constexpr double kSlowBeforeStepSeconds = 2.0;
// A step down has to save at least a quarter of the time: from 40 ms, a result of 30 ms is kept
// and 31 ms is undone.
constexpr double kLowerMustBeFaster = 0.25;
constexpr double kUpPredictionShare = 0.8;
constexpr double kFastBeforeUpSeconds = 10.0;
constexpr double kSettleSeconds = 3.0;
constexpr float kLowestScale = 0.125f;

void StartIfStopped(double& since, double now) {
    if (since < 0.0) since = now;
}

SlowDecodeEvent EventOf(int32_t kind, float before, float after, double ms) { return {kind, before, after, ms}; }

// The first tier scale clearly below `a`, never below the lowest.
float NextLowerScale(float a) {
    for (const float scale : {1.0f, 0.5f, 0.25f, 0.125f}) {
        // The margin keeps a scale just above a tier from stepping to that same tier: 0.505 goes
        // to 0.25, not to 0.5.
        if (scale < a - 0.01f) return std::max(scale, kLowestScale);
    }
    return kLowestScale;
}

SlowDecodeEvent JudgeStepDown(SlowDecodeClipState& s, float u, double m, float a) {
    s.pending = 0;
    // The stack cannot be empty here, because TryStepDown pushes its step together with setting
    // pending to 1.
    SlowDecodeStep& top = s.history.back();
    if (m > (1.0 - kLowerMustBeFaster) * top.ms_before) {
        // Copied before the pop, which destroys the entry that top refers to.
        const float before = top.before;
        s.history.pop_back();
        s.no_gain = true;
        // An emptied stack lifts the limit, leaving the fit scale to decide. After steps from 1 to
        // 0.5 and on to 0.25, undoing the last goes back to 0.5. The no-gain mark bars further
        // steps down until the state is reset.
        s.limit = s.history.empty() || before >= 1.0f ? 1.0f : before;
        return EventOf(kSlowDecodeBackNoGain, a, std::min(s.limit, u), m);
    }
    top.ms_after = m;
    return EventOf(kSlowDecodeNone, a, a, m);
}

SlowDecodeEvent JudgeStepUp(SlowDecodeClipState& s, float u, double m, float a, bool slow) {
    s.pending = 0;
    if (!slow) return EventOf(kSlowDecodeNone, a, a, m);
    // The higher tier proved too slow, so the saved step returns to the stack with its old
    // timings, and up_failed bars another try until the state is reset.
    s.history.push_back(s.saved);
    s.up_failed = true;
    s.limit = s.saved.after >= 1.0f ? 1.0f : s.saved.after;
    return EventOf(kSlowDecodeUpFailed, a, std::min(s.limit, u), m);
}

SlowDecodeEvent TryStepDown(SlowDecodeClipState& s, const SlowDecodeInputs& in, double m, float a) {
    s.fast_since = -1.0;
    StartIfStopped(s.slow_since, in.now);
    if (in.now - s.slow_since < kSlowBeforeStepSeconds || s.no_gain || a <= kLowestScale + 0.001f)
        return EventOf(kSlowDecodeNone, a, a, m);
    const float g = NextLowerScale(a);
    // The time after is 0 until JudgeStepDown has measured it, and TryStepUp predicts nothing from
    // a step without it.
    s.history.push_back({a, g, m, 0.0});
    s.limit = g;
    s.pending = 1;
    s.last_change = in.now;
    s.slow_since = -1.0;
    return EventOf(kSlowDecodeDown, a, std::min(g, in.fit_scale), m);
}

SlowDecodeEvent TryStepUp(SlowDecodeClipState& s, const SlowDecodeInputs& in, double m, float a) {
    s.slow_since = -1.0;
    const bool can_predict = !s.history.empty() && !s.up_failed && s.history.back().ms_after > 0.0;
    // Predicts the time one tier up from what the step down gained. With 40 ms before and 20 ms
    // after, 15 ms now predicts 30 ms, over the 26.7 ms allowed at 30 fps; 12 ms predicts 24 ms
    // and passes. The frame rate is above 0 here, as StepClipDecodeTier returns early otherwise.
    const bool predicted_fast = can_predict && m * (s.history.back().ms_before / s.history.back().ms_after) <=
                                                   kUpPredictionShare * 1000.0 / in.fps;
    if (!predicted_fast) {
        s.fast_since = -1.0;
        return EventOf(kSlowDecodeNone, a, a, m);
    }
    StartIfStopped(s.fast_since, in.now);
    if (in.now - s.fast_since < kFastBeforeUpSeconds) return EventOf(kSlowDecodeNone, a, a, m);
    s.saved = s.history.back();
    s.history.pop_back();
    s.fast_since = -1.0;
    s.pending = 2;
    s.last_change = in.now;
    s.limit = s.history.empty() ? 1.0f : s.saved.before;
    if (s.limit >= 1.0f) s.limit = 1.0f;
    return EventOf(kSlowDecodeUp, a, std::min(s.limit, in.fit_scale), m);
}

std::string FixedText(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

SlowDecodeEvent StepClipDecodeTier(SlowDecodeClipState& s, const SlowDecodeInputs& in) {
    const float u = in.fit_scale;
    const float a = std::min(s.limit, u);
    // An unmanaged clip loses its whole state, warned mark included; a release is reported only
    // when its limit was below 1.
    if (!in.managed) {
        const bool lowered = s.limit < 1.0f;
        s = SlowDecodeClipState{};
        return lowered ? EventOf(kSlowDecodeReleased, a, u, 0.0) : EventOf(kSlowDecodeNone, a, a, 0.0);
    }
    // Frames timed at another scale, such as those from before a step, say nothing about the
    // current one. Both stretches stop, while a pending step stays to be judged later.
    if (!in.playing || !in.timing_valid || std::fabs(in.timing_scale - a) > 0.01f || in.fps <= 0.0) {
        s.slow_since = -1.0;
        s.fast_since = -1.0;
        return EventOf(kSlowDecodeNone, a, a, 0.0);
    }
    // Timings from two decode setups cannot be compared, so limit and history start afresh. The
    // set_up flag keeps a clip's first judgement from passing for a change.
    if (s.set_up && s.setup_identity != in.setup_identity) {
        const bool lowered = s.limit < 1.0f;
        s = SlowDecodeClipState{};
        s.set_up = true;
        s.setup_identity = in.setup_identity;
        return lowered ? EventOf(kSlowDecodeSetupChanged, a, u, 0.0) : EventOf(kSlowDecodeNone, a, a, 0.0);
    }
    s.set_up = true;
    s.setup_identity = in.setup_identity;
    // A clip that fits keeps the limit it has; only its stretches are stopped.
    if (in.fits) {
        s.slow_since = -1.0;
        s.fast_since = -1.0;
        return EventOf(kSlowDecodeNone, a, a, 0.0);
    }
    const double m = in.ms_per_frame;
    // Exceeding the frame time is not enough: without skipped frames the clip counts as not slow
    // and goes to the step-up test.
    const bool slow = m > 1000.0 / in.fps && in.frames_skipped;
    if (s.pending != 0 && in.now - s.last_change < kSettleSeconds) return EventOf(kSlowDecodeNone, a, a, m);
    if (s.pending == 1) return JudgeStepDown(s, u, m, a);
    if (s.pending == 2) return JudgeStepUp(s, u, m, a, slow);
    return slow ? TryStepDown(s, in, m, a) : TryStepUp(s, in, m, a);
}

float TooSlowScaleOf(const SlowDecodeClipState& state) {
    return state.history.empty() ? 1.0f : std::min(state.history.back().before, 1.0f);
}

const char* SlowDecodeEventName(int32_t kind) {
    switch (kind) {
        case kSlowDecodeDown: return "down";
        case kSlowDecodeBackNoGain: return "back_no_gain";
        case kSlowDecodeUp: return "up";
        case kSlowDecodeUpFailed: return "up_failed";
        case kSlowDecodeReleased: return "released";
        case kSlowDecodeSetupChanged: return "setup_changed";
        default: return "none";
    }
}

std::string SlowDecodeNoticeText(const SlowDecodeEvent& event, double fps) {
    const std::string rate = FpsText(fps);
    const std::string before = ProxyTierLabel(event.before);
    const std::string after = ProxyTierLabel(event.after);
    switch (event.kind) {
        case kSlowDecodeDown: return "Decode too slow for " + rate + " fps: switched to " + after;
        case kSlowDecodeBackNoGain: return before + " decoded no faster: back to " + after;
        case kSlowDecodeUp: return "Decode fast enough again: back to " + after;
        case kSlowDecodeUpFailed: return "Decode too slow for " + rate + " fps at " + before + ": back to " + after;
        case kSlowDecodeReleased: return "Decode tier no longer lowered: back to " + after;
        case kSlowDecodeSetupChanged: return "Decode setup changed: back to " + after + ", measuring again";
        default: return {};
    }
}

std::string DecodeTooSlowText(double ms_per_frame, double fps) {
    return "Decode too slow for " + FpsText(fps) + " fps" + FixedText(" (%.0f ms per frame)", ms_per_frame);
}

std::string SlowDecodeLogLine(const SlowDecodeEvent& event, double fps) {
    char text[160];
    // The frame rate is raised to at least 1 so that a rate of 0 does not divide by zero.
    std::snprintf(text, sizeof text, "[SlowDecode] %s: %s -> %s at %.1f ms per frame (%.1f ms at %s fps)",
                  SlowDecodeEventName(event.kind), ProxyTierLabel(event.before).c_str(),
                  ProxyTierLabel(event.after).c_str(), event.ms_per_frame, 1000.0 / std::max(fps, 1.0),
                  FpsText(fps).c_str());
    return text;
}
