/*
 * Holds the small shared steps of the panels: limiting a zoom, reaching a live preference and
 * cutting a line into dashes. They keep no state of their own.
 */
#include "playback/panels/small_interface_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "settings/preference_store.h"

float ClampZoomFactor(float factor) {
    // NaN compares false with both limits, so without this test it would pass through unchanged.
    if (std::isnan(factor)) return 1.0f;
    if (factor < 0.001f) return 0.001f;
    if (factor > 10000.0f) return 10000.0f;
    return factor;
}

bool EitherFlag(bool a, bool b) { return a || b; }

AtomicPreference<bool>& AutoDetectSequenceFlag() { return Preferences().auto_detect_sequence; }

std::vector<DashSegment> DashSegments(float x0, float y0, float x1, float y1, float dash_length) {
    std::vector<DashSegment> dashes;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // A line with dx 30 and dy 40 counts as 40 long, so a dash length of 4 covers 5 pixels along
    // the slope.
    const float length = std::max(std::fabs(dx), std::fabs(dy));
    // A dash length that is not positive would never advance.
    if (!(length > 0.0f) || !(dash_length > 0.0f)) return dashes;
    // Counted in whole dashes so that a long line never stalls on float steps.
    const double period = 2.0 * static_cast<double>(dash_length);
    // A length of 10 with dashes of 4 has a period of 8: the dashes run from 0 to 4 and from 8 to
    // 10, the second cut at the end.
    for (int64_t k = 0; k * period < length; ++k) {
        const double t = k * period;
        const double end = std::min(t + dash_length, static_cast<double>(length));
        dashes.push_back({static_cast<float>(x0 + t / length * dx), static_cast<float>(y0 + t / length * dy),
                          static_cast<float>(x0 + end / length * dx), static_cast<float>(y0 + end / length * dy)});
    }
    return dashes;
}
