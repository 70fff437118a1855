/*
 * Looks up a rate by preset index; any index outside the table takes the custom rate, and 24 when
 * that is zero, negative, infinite or not a number.
 */
#include "playback/transport/fps_preset.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<double, 6> kPresetRates{23.976, 24.0, 25.0, 30.0, 50.0, 60.0};
constexpr double kPresetFallbackRate = 24.0;

}  // namespace

double FpsPresetValue(int32_t preset_index, double custom_rate) {
    if (preset_index >= 0 && preset_index < static_cast<int32_t>(kPresetRates.size())) {
        return kPresetRates[static_cast<size_t>(preset_index)];
    }
    // NaN fails the test and falls back too.
    return custom_rate > 0.0 && std::isfinite(custom_rate) ? custom_rate : kPresetFallbackRate;
}
