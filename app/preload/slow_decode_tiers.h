#pragma once
// The slow-decode tiers: when the clip on screen decodes slower than its
// frame rate and frames are skipped, an Auto clip is held one proxy tier
// lower at a time (down to 1/8), a lower tier that is not really faster is
// undone for good, and the tier goes back up once decoding has been fast
// enough for a while. The result is the clip's proxy-scale limit. Pure: the
// caller gives the time, the timing and the fit; main thread.
#include <cstdint>
#include <string>
#include <vector>

struct SlowDecodeStep {
    float before = 1.0f;
    float after = 0.5f;
    double ms_before = 0.0;
    double ms_after = 0.0;  // 0 until measured
};

struct SlowDecodeClipState {
    float limit = 1.0f;
    int32_t pending = 0;  // 1 judging a step down, 2 judging a step up
    double slow_since = -1.0;
    double fast_since = -1.0;
    std::vector<SlowDecodeStep> history;  // the last one on top
    SlowDecodeStep saved;
    bool no_gain = false;
    bool up_failed = false;
    double last_change = -1.0;
    bool set_up = false;
    uint64_t setup_identity = 0;
    double warning_since = -1.0;
    bool warned = false;
};

enum SlowDecodeEventKind : int32_t {
    kSlowDecodeNone = 0,
    kSlowDecodeDown = 1,
    kSlowDecodeBackNoGain = 2,
    kSlowDecodeUp = 3,
    kSlowDecodeUpFailed = 4,
    kSlowDecodeReleased = 5,
    kSlowDecodeSetupChanged = 6,
};

struct SlowDecodeEvent {
    int32_t kind = kSlowDecodeNone;
    float before = 1.0f;
    float after = 1.0f;
    double ms_per_frame = 0.0;
};

struct SlowDecodeInputs {
    double now = 0.0;  // seconds
    bool playing = false;
    bool managed = false;    // an Auto clip and the setting is Auto
    float fit_scale = 1.0f;  // the clip's Smart RAM-Fit scale
    double fps = 0.0;
    bool timing_valid = false;
    float timing_scale = 1.0f;  // the scale the timed frames decoded at
    double ms_per_frame = 0.0;
    bool frames_skipped = false;
    uint64_t setup_identity = 0;
    bool fits = false;  // the playlist fits RAM: nothing to judge
};

// One judgement of the clip; the state's limit is the result.
SlowDecodeEvent StepClipDecodeTier(SlowDecodeClipState& state, const SlowDecodeInputs& in);

// The scale the clip was found too slow at while its tier is held lower (the
// step on top); 1 while no step holds it.
float TooSlowScaleOf(const SlowDecodeClipState& state);

const char* SlowDecodeEventName(int32_t kind);
// The notification of an event; empty for none.
std::string SlowDecodeNoticeText(const SlowDecodeEvent& event, double fps);
// "Decode too slow for 30 fps (45 ms per frame)".
std::string DecodeTooSlowText(double ms_per_frame, double fps);
// "[SlowDecode] down: 1/1 -> 1/2 at 45.0 ms per frame (33.3 ms at 30 fps)", at most 159 characters.
std::string SlowDecodeLogLine(const SlowDecodeEvent& event, double fps);
