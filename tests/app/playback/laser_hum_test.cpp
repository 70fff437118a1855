/*
 * Checks the laser hum by mixing it into a silent buffer and measuring the loudest sample. The
 * setting and the pointer flag must both be on for any sound, and the pointer's speed then raises
 * the level.
 */
#include "app/playback/laser_hum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "settings/preference_store.h"

namespace {

float Loudest(const std::vector<float>& samples) {
    float most = 0.0f;
    for (float sample : samples) most = std::max(most, std::fabs(sample));
    return most;
}

TEST(LaserHum, SoundsOnlyWhileItsSettingIsOnAndThePointerShowsAndRisesWithSpeed) {
    // 4800 stereo frames, a tenth of a second at 48000 Hz.
    std::vector<float> buffer(2 * 4800, 0.0f);
    Preferences().laser_sound.Store(false);
    LaserActiveForSound().store(true);
    MixLaserHum(buffer.data(), 4800, 2, 48000, 1.0f);
    EXPECT_EQ(Loudest(buffer), 0.0f) << "the setting is off";

    Preferences().laser_sound.Store(true);
    LaserActiveForSound().store(false);
    MixLaserHum(buffer.data(), 4800, 2, 48000, 1.0f);
    EXPECT_EQ(Loudest(buffer), 0.0f) << "the pointer is not shown";

    LaserActiveForSound().store(true);
    LaserSpeed().store(0.0f);
    MixLaserHum(buffer.data(), 4800, 2, 48000, 1.0f);
    const float still = Loudest(buffer);
    EXPECT_GT(still, 0.0f);
    // Cleared so that the next peak measures the moving hum alone, without the still hum left in
    // the buffer.
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    LaserSpeed().store(1.0f);
    MixLaserHum(buffer.data(), 4800, 2, 48000, 1.0f);
    EXPECT_GT(Loudest(buffer), still * 2.0f) << "louder as it moves";
    Preferences().laser_sound.Store(false);
    LaserActiveForSound().store(false);
}

}  // namespace
