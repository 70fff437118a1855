/*
 * Maps one aspect value to a viewer mode and keeps the exact value beside it.
 */
#include "app/shared_state/pixel_aspect_preset.h"

#include <cmath>

PixelAspectPreset PixelAspectPresetOf(float aspect) {
    PixelAspectPreset preset;
    // Negating the comparison makes NaN leave here too.
    if (!(aspect > 0.0f) || aspect == 1.0f || !std::isfinite(aspect)) return preset;
    preset.set = true;
    preset.value = aspect;
    const auto near = [aspect](float mode) { return std::fabs(aspect - mode) < 0.01f; };
    preset.preset = near(1.0f) ? 1 : near(1.33f) ? 2 : near(1.5f) ? 3 : near(2.0f) ? 4 : 5;
    return preset;
}
