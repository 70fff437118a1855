/*
 * Mixes a three-partial tone into a buffer that already holds sound, carrying phase, envelope and
 * level from call to call in the caller's state so that the tone runs on unbroken across buffers.
 */
#include "review/laser_pointer_hum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kBaseHz = 84.0;
constexpr double kRiseSeconds = 0.06;
constexpr double kFallSeconds = 0.15;
constexpr double kLevelSeconds = 0.05;
constexpr float kSilentEnvelope = 0.0001f;
constexpr float kLoudness = 0.12f;

// One-pole smoothing step for a time constant at the sample rate.
float StepToward(float value, float target, double seconds, int32_t rate) {
    // The coefficient is the share of the gap closed per sample: 0.06 s at 48000 Hz gives about
    // 0.00035, which closes about 63% of the gap in 0.06 s.
    const auto coefficient = static_cast<float>(1.0 - std::exp(-1.0 / (seconds * rate)));
    return value + (target - value) * coefficient;
}

}  // namespace

bool LaserPointerHum(LaserHumState& state, float* out, int32_t frames, int32_t channels, bool active, float level,
                     float volume, int32_t sample_rate) {
    // A fade from 1 needs about 9.2 time constants, some 1.4 s, to fall below the threshold, and
    // the result stays true until then.
    if (!active && state.envelope < kSilentEnvelope) {
        state.envelope = 0.0f;
        return false;
    }
    if (out == nullptr || frames <= 0 || channels <= 0 || sample_rate <= 0) return true;
    const float wanted_level = std::clamp(level, 0.0f, 1.0f);
    const float target = active ? 1.0f : 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        state.envelope = StepToward(state.envelope, target, active ? kRiseSeconds : kFallSeconds, sample_rate);
        state.level = StepToward(state.level, wanted_level, kLevelSeconds, sample_rate);
        // Three partials; faster pointer movement lifts the pitch by up to a fifth.
        const double hz = kBaseHz * (1.0 + 0.5 * state.level);
        // Wrapping at a full turn is inaudible because the upper partials are whole multiples of
        // this phase.
        state.phase = std::fmod(state.phase + 2.0 * std::numbers::pi * hz / sample_rate, 2.0 * std::numbers::pi);
        const double tone =
            std::sin(state.phase) + 0.5 * std::sin(2.0 * state.phase) + 0.25 * std::sin(3.0 * state.phase);
        const double loud = kLoudness * (0.5 + 0.5 * state.level);
        const auto sample = static_cast<float>(std::tanh(tone * loud * 2.0) * 0.5) * state.envelope * volume;
        for (int32_t c = 0; c < channels; ++c) out[i * channels + c] += sample;
    }
    return true;
}
