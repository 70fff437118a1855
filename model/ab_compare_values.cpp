/*
 * Brings wipe values and view words from outside into the form the compare uses, with no shared
 * state.
 */
#include "model/ab_compare_values.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/text.h"

float ClampWipePosition(float x) {
    // Tested first because std::clamp would hand a NaN back unchanged.
    if (!std::isfinite(x)) return 0.5f;
    return std::clamp(x, 0.0f, 1.0f);
}

float WrapDegrees(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // The remainder keeps the angle's sign: -450 leaves -90, and adding 360 makes it 270.
    double wrapped = std::fmod(static_cast<double>(angle), 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const auto result = static_cast<float>(wrapped);
    // A tiny negative angle rounds up to 360 in single precision, and -0 should
    // read as 0: both stay inside [0, 360).
    if (!(result > 0.0f) || result >= 360.0f) return 0.0f;
    return result;
}

const char* AbViewName(int32_t view) {
    if (view == 0) return "a";
    if (view == 2) return "b";
    return "wipe";
}

bool ParseAbView(std::string_view word, int32_t& view) {
    const std::string lower = ToLowerAscii(word);
    if (lower == "a") view = 0;
    else if (lower == "b")
        view = 2;
    else if (lower == "wipe")
        view = 1;
    else
        return false;
    return true;
}

// A stored 2 with compare off gives 1.
int32_t ViewWhenCompare(bool ab_mode, int32_t view) { return ab_mode ? view : 1; }
