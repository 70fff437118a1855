/*
 * Holds the waveform lists and folds arriving sound into peaks per bucket, keeping the larger
 * magnitude, so blocks may overlap or arrive out of order.
 */
#include "playback/audio/audio_waveforms.h"

#include <algorithm>
#include <cmath>

ShownWaveforms& TrackWaveforms() {
    static ShownWaveforms waveforms;
    return waveforms;
}

void AddWaveformPeaks(std::vector<float>& peaks, const float* samples, int32_t count, int64_t position) {
    if (samples == nullptr || count <= 0 || position < 0) return;
    const int64_t last_bucket = (position + count - 1) / kWaveformBucketFrames;
    const auto needed = static_cast<std::size_t>((last_bucket + 1) * 2);
    // 100 frames at position 200 end at frame 299 in bucket 1, so 4 floats are needed; skipped
    // buckets stay 0.
    if (peaks.size() < needed) peaks.resize(needed, 0.0f);
    for (int32_t frame = 0; frame < count; ++frame) {
        const auto bucket = static_cast<std::size_t>((position + frame) / kWaveformBucketFrames);
        peaks[bucket * 2] = std::max(peaks[bucket * 2], std::fabs(samples[frame * 2]));
        peaks[bucket * 2 + 1] = std::max(peaks[bucket * 2 + 1], std::fabs(samples[frame * 2 + 1]));
    }
}
