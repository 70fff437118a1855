// The mono window of a stereo ring: averages, the wrap of a ring, frames not
// yet written or overwritten, and reads past the end of a plain buffer.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/stereo_sample_ring.h"

namespace {

// A ring of `frames` frames whose frame k holds (k, k + 2): mono k + 1.
StereoSampleRing CountingRing(int frames) {
    StereoSampleRing ring;
    for (int k = 0; k < frames; ++k) {
        ring.samples.push_back(static_cast<float>(k));
        ring.samples.push_back(static_cast<float>(k + 2));
    }
    return ring;
}

TEST(StereoSampleRing, AnEmptyRingReadsZeros) {
    StereoSampleRing ring;
    ring.samples = {1.0f};  // fewer than one frame
    std::vector<float> out(4, 9.0f);
    ring.ReadMono(true, true, 10, 0, out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

TEST(StereoSampleRing, ABoundedRingReadsOnlyFramesStillHeld) {
    const StereoSampleRing ring = CountingRing(1000);
    std::vector<float> out(1200);
    ring.ReadMono(true, true, 2500, 1400, out.data(), 1200);  // frames 1400 .. 2599
    EXPECT_EQ(out[0], 0.0f) << "1400 was overwritten: 2500 - 1400 >= 1000";
    EXPECT_EQ(out[100], 0.0f) << "1500 too";
    EXPECT_EQ(out[101], 502.0f) << "1501 reads slot 501";
    EXPECT_EQ(out[1099], 500.0f) << "2499 reads slot 499";
    EXPECT_EQ(out[1100], 0.0f) << "2500 is not written yet";
}

TEST(StereoSampleRing, WithoutWrapFramesPastTheEndReadZero) {
    const StereoSampleRing ring = CountingRing(10);
    std::vector<float> out(4);
    ring.ReadMono(false, false, 0, 8, out.data(), 4);
    EXPECT_EQ(out, (std::vector<float>{9.0f, 10.0f, 0.0f, 0.0f}));
    ring.ReadMono(true, false, 0, 8, out.data(), 4);
    EXPECT_EQ(out, (std::vector<float>{9.0f, 10.0f, 1.0f, 2.0f})) << "an unbounded ring wraps";
}

}  // namespace
