#pragma once
// The slow-decode evaluation of the main loop: right after Smart RAM-Fit,
// at most ten times a second, it judges how fast the clip on screen decodes,
// steps its proxy-scale limit down or up (only for Auto clips while "When
// Decoding Is Too Slow" is Auto), logs and notifies each change, and warns
// once per clip when nothing more can be lowered. The published status is
// what the health record, the inspector and the viewer's reduced badge read.
#include <cstdint>
#include <string>

struct SlowDecodeTickInputs {
    bool playing = false;
    std::string screen_path;  // track A's movie or the first file of its sequence
    std::string track_b_key;  // "" when track B holds nothing
    bool compare = false;
    double fps = 0.0;
    bool hardware_decode = false;
    int32_t current_row = -1;
};

void UpdateSlowDecode(const SlowDecodeTickInputs& inputs);

// "When Decoding Is Too Slow": a change forgets every clip's limit and is
// logged. The preferences and "set-slow-decode-tier" call it; main thread.
void SetSlowDecodeTier(bool off);
bool IsSlowDecodeOff();
// Empties every clip's limit and drops the states of all clips but the one
// judged last, so a clip judged again starts from its full scale. Main thread.
void ForgetClipProxyLimits();

// What the last evaluation found.
struct SlowDecodeStatus {
    bool too_slow = false;
    double ms_per_frame = 0.0;  // the timing judged
    bool frames_skipped = false;
    bool too_slow_while_skipping = false;
    double fps = 0.0;
    float effective_scale = 1.0f;  // the clip's Smart RAM-Fit scale, else the playback scale
    float limit = 1.0f;            // below 1 while the tier is lowered
    bool managed = false;          // the rules may change this clip's tier
    bool fits = false;             // the playlist fits RAM, so the clip is not judged
    std::string clip_key;
    int32_t last_event = 0;
    double last_event_at = -1.0;
    std::string last_notice;
};
SlowDecodeStatus PublishedSlowDecodeStatus();

// The slow tier holds the clip on screen below its Smart RAM-Fit scale.
bool SlowDecodeTierLowered();

// The scale the clip of `path` was found too slow to decode at while the slow
// tier holds it lower; 1 for a clip it holds at none. Main thread.
float SlowTierScaleOf(const std::string& path);
