#pragma once
// The waveform peaks the timeline's audio rows show, one list per track, both
// guarded by the one waveform lock. The audio extraction replaces track A's
// list; the track rows read them on the main thread.
#include <cstdint>
#include <mutex>
#include <vector>

// Sample frames of 48 kHz stereo sound per waveform bucket; each bucket gives
// two floats, the left and the right channel's peak magnitude.
inline constexpr int64_t kWaveformBucketFrames = 256;

struct ShownWaveforms {
    std::mutex lock;
    std::vector<float> track_a;
    std::vector<float> track_b;
};

// The process's lists.
ShownWaveforms& TrackWaveforms();

// Grows the peak list as sound arrives at its place in time: each frame's
// magnitude raises the peak of its bucket.
void AddWaveformPeaks(std::vector<float>& peaks, const float* samples, int32_t count, int64_t position);
