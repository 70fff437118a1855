/*
 * Decides whether a grade could show banding from an 8-bit cache. GradeBandsIn8Bit supplies the
 * `graded` fact, which PrecisionWarningDue weighs with the cache's depth and the kind of clip.
 */
#include "viewer/cache_precision_notice.h"

#include <algorithm>

#include "colour/grade_curve_lut.h"
#include "foundation/paths.h"
#include "colour/grade_hue_ranges.h"
#include "media/kinds/media_kinds.h"
#include "model/grading_params.h"

bool GradeBandsIn8Bit(const GradingParams& g) {
    // Compared exactly, so a gain of 1.0001 already counts.
    const auto any_not = [](const std::array<float, 3>& v, float neutral) {
        return std::any_of(v.begin(), v.end(), [neutral](float x) { return x != neutral; });
    };
    return g.exposure != 0.0f || g.gamma != 1.0f || any_not(g.rgb, 1.0f) || g.brightness != 0.0f ||
           g.contrast != 1.0f || g.white_balance_temp != 0.0f || g.white_balance_tint != 0.0f ||
           any_not(g.offset, 0.0f) || !CurvesAreIdentity(g.curves) || !HueRangesAreNeutral(g.ranges);
}

bool PrecisionWarningDue(const CachePrecisionFacts& f) {
    // Depths up to 31 other than 16 count as 8-bit, unless the float flag is set.
    const bool eight_bit = f.cache_bit_depth != 16 && f.cache_bit_depth <= 31 && !f.cache_float;
    // A ".kvbx" picture keeps its own precision unless 8-bit saving is on.
    const bool kvbx_kept_precise = HasOwnPictureExtension(f.clip_path) && !f.save_ram;
    return eight_bit && !kvbx_kept_precise && f.graded && f.follows_precision;
}
