#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "export/sample_conversions.h"

namespace {

uint16_t LroundSample(float value) {
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint16_t>(std::lround(clamped * 65535.0f));
}

TEST(SampleConversions, EverySampleBecomesTheFloatThatDivisionGives) {
    std::vector<uint16_t> samples(65536 + 3);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i);
    std::vector<float> floats(samples.size());
    SamplesToUnitFloats(samples.data(), floats.data(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(floats[i], samples[i] / 65535.0f) << i;
    // Untouched movie frames skip the floats: every sample must come back.
    std::vector<uint16_t> back(samples.size());
    UnitFloatsToSamples(floats.data(), back.data(), floats.size());
    EXPECT_EQ(back, samples);
}

// Every rounding boundary of the 16-bit scale with eight floats either side,
// and the values the clamp and the NaN rule decide, in runs of odd length so
// the tail after the vector lanes is checked too.
TEST(SampleConversions, FloatsRoundToTheSamplesOfLround) {
    std::vector<float> values;
    for (int k = 0; k <= 65535; ++k) {
        float value = (static_cast<float>(k) + 0.5f) / 65535.0f;
        for (int step = 0; step < 8; ++step) value = std::nextafter(value, -1.0f);
        for (int step = 0; step < 17; ++step, value = std::nextafter(value, 2.0f)) values.push_back(value);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float special : {-0.0f, 0.0f, 1.0f, 1.0000001f, 7.0f, -2.0f, nan, -nan, inf, -inf, 1e-45f, 0.5f})
        values.push_back(special);
    for (const std::size_t count : {values.size(), values.size() - 1, std::size_t{3}}) {
        std::vector<uint16_t> samples(count);
        UnitFloatsToSamples(values.data(), samples.data(), count);
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(samples[i], LroundSample(values[i])) << values[i];
    }
}

}  // namespace
