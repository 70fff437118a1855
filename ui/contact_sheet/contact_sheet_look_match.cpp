/*
 * Averages the visible pixels of a thumbnail into colour, brightness, spread and saturation
 * figures, then uses the ratios between two such sets to move one clip's grade towards another's.
 * Pixels are summed in a LookSums and divided once at the end. A look with count 0 stands for not
 * measured, and matching then copies the master's grade without corrections.
 */
#include "ui/contact_sheet/contact_sheet_look_match.h"

#include <algorithm>
#include <cmath>

namespace {

struct LookSums {
    double r = 0.0, g = 0.0, b = 0.0, y = 0.0, y2 = 0.0, sat = 0.0;
    int32_t count = 0, sat_count = 0;
};

void AddPixel(const float* p, LookSums& sums) {
    // A NaN or infinite value would poison every mean and, through them, the grade.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !std::isfinite(p[3])) return;
    if (p[3] < 0.01f) return;
    const double r = std::max(0.0, static_cast<double>(p[0]));
    const double g = std::max(0.0, static_cast<double>(p[1]));
    const double b = std::max(0.0, static_cast<double>(p[2]));
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    ++sums.count;
    sums.r += r;
    sums.g += g;
    sums.b += b;
    sums.y += y;
    sums.y2 += y * y;
    const double top = std::max({r, g, b});
    // Near black, dividing by top would turn noise into strong saturation, so such pixels count
    // for the means but not for sat_count. For 0.8, 0.4, 0.2 the saturation is 0.6 / 0.8 = 0.75.
    if (top > 0.02) {
        sums.sat += (top - std::min({r, g, b})) / top;
        ++sums.sat_count;
    }
}

}  // namespace

ThumbnailLook MeasureThumbnailLook(const std::vector<float>& pixels, int32_t width, int32_t height) {
    ThumbnailLook look;
    if (width <= 0 || height <= 0) return look;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() != n * 4) return look;  // not a whole picture: not measured
    LookSums sums;
    for (std::size_t i = 0; i < n; ++i) AddPixel(&pixels[i * 4], sums);
    if (sums.count == 0) return look;
    const double count = sums.count;
    look.count = sums.count;
    look.mean_r = sums.r / count;
    look.mean_g = sums.g / count;
    look.mean_b = sums.b / count;
    look.mean_y = sums.y / count;
    // Mean of the squares less the square of the mean. Rounding can push it just below zero for a
    // flat picture, and sqrt would then give NaN.
    const double variance = sums.y2 / count - look.mean_y * look.mean_y;
    look.std_y = variance > 0.0 ? std::sqrt(variance) : 0.0;
    look.mean_sat = sums.sat_count > 0 ? sums.sat / sums.sat_count : 0.0;
    return look;
}

bool LookMeasured(const ThumbnailLook& look) {
    const double figures[] = {look.mean_r, look.mean_g, look.mean_b, look.mean_y, look.std_y, look.mean_sat};
    return look.count > 0 && look.mean_y > 1e-6 &&
           std::all_of(std::begin(figures), std::end(figures), [](double v) { return std::isfinite(v); });
}

void MatchGradeToMaster(const GradingParams& master, const ThumbnailLook& a, const ThumbnailLook& b,
                        GradingParams& target) {
    GradingParams result = master;
    result.mask = target.mask;
    if (LookMeasured(a) && LookMeasured(b)) {
        // Means of 0.4 and 0.1 give a ratio of 4 and add 2 to the exposure; the clamp limits the
        // shift to 4 either way.
        result.exposure =
            static_cast<float>(master.exposure + std::log2(std::clamp(a.mean_y / b.mean_y, 1.0 / 16, 16.0)));
        // Channels are compared as shares of luminance, so the brightness the exposure handles is
        // not corrected twice. A red share of 1.2 against 0.8 multiplies the master's red gain by
        // 1.5.
        const double master_share[] = {a.mean_r / a.mean_y, a.mean_g / a.mean_y, a.mean_b / a.mean_y};
        const double target_mean[] = {b.mean_r, b.mean_g, b.mean_b};
        const double by = std::max(b.mean_y, 1e-9);
        for (int c = 0; c < 3; ++c) {
            const double q = target_mean[c] / by;
            const double ratio = q > 1e-9 ? master_share[c] / q : 1.0;
            result.rgb[c] = static_cast<float>(std::clamp(master.rgb[c] * ratio, 0.25, 4.0));
        }
        if (b.mean_sat > 1e-4 && a.mean_sat > 1e-4)
            result.saturation = static_cast<float>(std::clamp(master.saturation * a.mean_sat / b.mean_sat, 0.2, 4.0));
        // Spread is taken relative to the mean, so a clip that is merely darker does not read as
        // flatter.
        const double spread_a = a.std_y / a.mean_y, spread_b = b.std_y / b.mean_y;
        if (spread_b > 1e-4 && spread_a > 1e-4)
            result.contrast = static_cast<float>(std::clamp(master.contrast * spread_a / spread_b, 0.5, 2.0));
    }
    target = result;
}
