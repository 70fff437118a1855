// The laser pointer's hum swells in while the pointer is used and fades out
// after, then stops adding anything.
#include "review/laser_pointer_hum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

float Peak(const std::vector<float>& out, int32_t from_frame) {
    float peak = 0.0f;
    for (std::size_t i = static_cast<std::size_t>(from_frame) * 2; i < out.size(); ++i) {
        peak = std::max(peak, std::fabs(out[i]));
    }
    return peak;
}

TEST(LaserPointerHumTest, SwellsWhileActiveFadesAfterAndThenAddsNothing) {
    LaserHumState state;
    std::vector<float> out(2 * 4800, 0.25f);  // 0.1 s over existing sound
    EXPECT_TRUE(LaserPointerHum(state, out.data(), 4800, 2, true, 0.5f, 1.0f, 48000));
    EXPECT_GT(state.envelope, 0.8f);  // past 0.06 s the envelope is near full
    EXPECT_GT(Peak(out, 2400), 0.3f);
    EXPECT_LT(Peak(out, 0), 1.0f);                                                  // soft-clipped
    for (std::size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);  // every channel alike

    // Inactive: fades for a while, then reports silence and leaves the buffer alone.
    int buffers = 0;
    std::vector<float> quiet(512, 0.0f);
    while (LaserPointerHum(state, quiet.data(), 256, 2, false, 0.0f, 1.0f, 48000)) {
        ASSERT_LT(++buffers, 1000);
        std::fill(quiet.begin(), quiet.end(), 0.0f);
    }
    EXPECT_GT(buffers, 10);  // not cut off at once: over 50 ms of fade
    std::fill(quiet.begin(), quiet.end(), 0.125f);
    EXPECT_FALSE(LaserPointerHum(state, quiet.data(), 256, 2, false, 0.0f, 1.0f, 48000));
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float s) { return s == 0.125f; }));
}

TEST(LaserPointerHumTest, VolumeScalesTheHum) {
    LaserHumState loud;
    LaserHumState soft;
    std::vector<float> a(2 * 4800, 0.0f);
    std::vector<float> b(2 * 4800, 0.0f);
    LaserPointerHum(loud, a.data(), 4800, 2, true, 1.0f, 1.0f, 48000);
    LaserPointerHum(soft, b.data(), 4800, 2, true, 1.0f, 0.25f, 48000);
    EXPECT_NEAR(Peak(b, 0), Peak(a, 0) * 0.25f, 1e-5);
}

}  // namespace
