/*
 * Small layout and restore rules that work from their arguments alone; the longest finds the span
 * of a burn-in row with up to three texts.
 */
#include "app/loop/loop_step_rules.h"

#include <algorithm>
#include <cmath>

float BarSpacing(float scale, bool compact) { return std::round((compact ? 8.0f : 24.0f) * scale); }

bool IsEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

bool AnyOf3(bool a, bool b, bool c) { return a || b || c; }

int TrackBRestoreStep(const std::string& saved_path, bool file_exists) {
    // 0 means no saved path, 1 a file that exists, 2 a file that is missing.
    if (saved_path.empty()) return 0;
    return file_exists ? 1 : 2;
}

BurnInRowBand LayoutBurnInRow(float band_left, float band_right, float area_left, float area_right,
                              float left_width, float centre_width, float right_width, float spacing) {
    const bool has_left = left_width > 0.0f, has_centre = centre_width > 0.0f, has_right = right_width > 0.0f;
    const int32_t present = int32_t{has_left} + int32_t{has_centre} + int32_t{has_right};
    const float fit_left = std::max(band_left, area_left);
    const float fit_right = std::min(band_right, area_right);
    if (present == 0) return {fit_left, fit_right, false, 1};
    // One gap fewer than the texts present: left and right give 1, all three give 2.
    const int32_t gaps = int32_t{has_left} + int32_t{has_centre} - (has_right ? 0 : 1);
    float needed = 2.0f * spacing + left_width + centre_width + right_width + static_cast<float>(gaps) * 2.0f * spacing;
    // A centred text needs the wider side's room on both sides. Widths 100, 50 and 20 with spacing
    // 10 need 230 in a plain row, but 310 here.
    if (has_centre && (has_left || has_right))
        needed = std::max(needed, 2.0f * std::max(left_width, right_width) + centre_width + 6.0f * spacing);
    if (needed <= fit_right - fit_left) return {fit_left, fit_right, false, 1};
    if (needed > area_right - area_left) return {area_left, area_right, true, present};
    const float centre = (band_left + band_right) * 0.5f;
    float left = centre - needed * 0.5f;
    // The check above ensures the row fits the area, so the clamp's bounds stay in order. Band 0
    // to 200, area 0 to 1000, needed 310: left goes from -55 to 0.
    left = std::clamp(left, area_left, area_right - needed);
    return {left, left + needed, false, 1};
}
