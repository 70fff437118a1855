#pragma once
// A buffer of interleaved stereo frames (left, right as 32-bit floats) and
// the mono window the timeline's audio spectrum reads out of it.
#include <cstdint>
#include <vector>

struct StereoSampleRing {
    std::vector<float> samples;  // left, right, left, right, ...

    int64_t FrameCount() const { return static_cast<int64_t>(samples.size() / 2); }

    // Fills `out[0..n)` with (left + right) / 2 of frames start, start + 1, ...
    // With `wrap` the buffer is a ring: a frame index wraps around its size,
    // and when `bounded`, a frame not written yet (at or past `written`) or
    // already overwritten (`written` - index at least the size) reads 0.
    // Without `wrap`, frames past the end read 0. An empty ring reads zeros.
    void ReadMono(bool wrap, bool bounded, int64_t written, uint64_t start, float* out, int32_t n) const;
};
