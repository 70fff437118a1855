#include "model/timecode.h"

#include <cmath>
#include <cstdio>

namespace {

uint64_t NominalRate(double fps) {
    if (!std::isfinite(fps) || fps <= 0.0) return 24;
    const double rounded = std::round(fps);
    if (rounded < 1.0) return 24;       // a rate below half a frame a second is no rate
    if (rounded > 1000.0) return 1000;  // no real rate is higher
    return static_cast<uint64_t>(rounded);
}

// Only 30000/1001 and 60000/1001 have a drop-frame form; a true 30 or 60
// counts whole frames even when drop-frame is asked for.
bool HasDropFrameForm(double fps) {
    return std::fabs(fps - 30000.0 / 1001.0) <= 0.01 || std::fabs(fps - 60000.0 / 1001.0) <= 0.01;
}

// The frame count as the non-drop count that, split into fields, gives the
// drop-frame timecode.
uint64_t AddDroppedNumbers(uint64_t frame, uint64_t nominal) {
    const uint64_t dropped = nominal / 15;  // 2 at 30, 4 at 60
    const uint64_t per_minute = nominal * 60 - dropped;
    const uint64_t per_ten_minutes = nominal * 600 - 9 * dropped;
    const uint64_t tens = frame / per_ten_minutes;
    const uint64_t rest = frame % per_ten_minutes;
    uint64_t added = 9 * dropped * tens;
    if (rest > dropped) added += dropped * ((rest - dropped) / per_minute);
    return frame + added;
}

}  // namespace

std::string FormatTimecode(int64_t frame, double fps, bool drop_frame) {
    const uint64_t rate = NominalRate(fps);
    const bool negative = frame < 0;
    // Unsigned negation is defined even for the most negative frame.
    uint64_t count = negative ? 0 - static_cast<uint64_t>(frame) : static_cast<uint64_t>(frame);
    const bool dropping = drop_frame && HasDropFrameForm(fps);
    if (dropping) count = AddDroppedNumbers(count, rate);
    const uint64_t seconds = count / rate;
    char text[64];
    // SMPTE marks a drop-frame timecode with ";" before the frames.
    std::snprintf(text, sizeof text, dropping ? "%s%02llu:%02llu:%02llu;%02llu" : "%s%02llu:%02llu:%02llu:%02llu",
                  negative ? "-" : "", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60),
                  static_cast<unsigned long long>(count % rate));
    return text;
}
