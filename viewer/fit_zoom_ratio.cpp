/*
 * Follows the zoom from frame to frame by scaling the stored ratio with each change, and measures
 * afresh against the fitting zoom on the first usable update, after a fit, or when the picture's
 * size changes.
 */
#include "viewer/fit_zoom_ratio.h"

#include <algorithm>
#include <cmath>

#include "playback/panels/small_interface_helpers.h"

namespace {

// More than 0.1 % of the larger of the two values apart.
bool SizeDiffers(float a, float b) { return std::fabs(a - b) > 0.001f * std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

float FitZoomRatio::Update(bool fit_requested, float zoom, float fit_zoom, float picture_width, float picture_height) {
    if (fit_requested) {
        last_zoom = zoom;
        last_width = picture_width;
        last_height = picture_height;
        ratio = 1.0f;
        valid = true;
        just_fitted = true;
        return ratio;
    }
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) return ratio;
    const bool picture_changed =
        valid && (SizeDiffers(picture_width, last_width) || SizeDiffers(picture_height, last_height));
    if (valid && !just_fitted && !picture_changed) {
        // From a last zoom of 0.5 at ratio 2, a zoom of 0.75 gives 3.
        if (zoom != last_zoom && last_zoom > 0.0f) ratio = ClampZoomFactor(zoom / last_zoom * ratio);
    } else if (fit_zoom > 0.0f && std::isfinite(fit_zoom)) {
        ratio = ClampZoomFactor(zoom / fit_zoom);
    } else {
        // Leaving before the new size is stored keeps the change pending, so a later frame with a
        // known fit still measures against it.
        return ratio;
    }
    last_zoom = zoom;
    last_width = picture_width;
    last_height = picture_height;
    valid = true;
    just_fitted = false;
    return ratio;
}
