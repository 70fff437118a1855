/*
 * Derives the main loop's spacings and choices from arguments alone, handing row placement to
 * PlaceInfoBarRow.
 */
#include "app/shared/loop_step_rules.h"

#include <algorithm>
#include <cmath>

#include "ui/viewport/info_bar_layout.h"

// Rounding keeps the gap on whole pixels: at scale 1.3 the wide gap is 31 (31.2) and the compact
// one 10 (10.4).
float BarSpacing(float scale, bool compact) { return std::round((compact ? 8.0f : 24.0f) * scale); }

bool IsEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

bool AnyOf3(bool a, bool b, bool c) { return a || b || c; }

int TrackBRestoreStep(const std::string& saved_path, bool file_exists) {
    if (saved_path.empty()) return 0;
    return file_exists ? 1 : 2;
}

BurnInRowBand LayoutBurnInRow(float band_left, float band_right, float area_left, float area_right,
                              float left_width, float centre_width, float right_width, float spacing) {
    // One placement serves the burn-in row and the viewer's info bar.
    const float widths[3] = {left_width, centre_width, right_width};
    // The widths go in screen order, left, centre, right, with the band before the area.
    const InfoBarRowPlace place =
        PlaceInfoBarRow(widths, spacing, InfoBarSpan{band_left, band_right}, InfoBarSpan{area_left, area_right});
    return {place.left, place.right, place.stacked, place.lines};
}
