/*
 * Averages each interleaved pair of samples into one mono value, leaving 0 wherever the requested
 * frame is not available.
 */
#include "foundation/stereo_sample_ring.h"

void StereoSampleRing::ReadMono(bool wrap, bool bounded, int64_t written, uint64_t start, float* out, int32_t n) const {
    const int64_t size = FrameCount();
    for (int32_t i = 0; i < n; ++i) {
        out[i] = 0.0f;
        if (size < 1) continue;
        uint64_t index = start + static_cast<uint64_t>(i);
        if (wrap) {
            const int64_t signed_index = static_cast<int64_t>(index);
            // With size 100 and written 250, frames 151 to 249 are read; frame 150 is already
            // refused.
            if (bounded && (signed_index >= written || written - signed_index >= size)) continue;
            index %= static_cast<uint64_t>(size);
        } else if (index >= static_cast<uint64_t>(size)) {
            continue;
        }
        out[i] = (samples[2 * index] + samples[2 * index + 1]) * 0.5f;
    }
}
