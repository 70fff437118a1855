#pragma once
// The laser pointer's hum: a low synthesised tone added to the playback sound
// while the pointer is in use, rising with the pointer's speed. Its envelope
// swells in when the pointer becomes active and fades out after, so starting
// and stopping never click. Runs on the audio device's thread: no allocation.
#include <cstdint>

struct LaserHumState {
    double phase = 0.0;     // radians of the base partial
    float envelope = 0.0f;  // 0 silent .. 1 full
    float level = 0.0f;     // the smoothed speed level
};

// Adds the hum to every channel of `frames` interleaved frames. `active`
// swells the envelope in (0.06 s) and its absence fades it (0.15 s); `level`
// (0..1, the pointer's speed) is followed within 0.05 s and raises the pitch
// and the loudness. False, adding nothing, once the envelope has faded below
// 0.0001 while inactive.
bool LaserPointerHum(LaserHumState& state, float* out, int32_t frames, int32_t channels, bool active, float level,
                     float volume, int32_t sample_rate);
