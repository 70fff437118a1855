/*
 * Draws the scopes' luma histogram behind the Levels controls: the counts are remapped through the
 * reference grade, passed through a cache kept between frames, and the cache's bars are drawn.
 */
#include "app/colour_panel/levels_histogram_backdrop.h"

#include <vector>

#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "colour/scopes/levels_histogram.h"
#include "ui/colour_panel/grade_histogram.h"
#include "ui/theme_colour_lookup.h"

namespace {

constexpr int kHistogramStyleSlot = 365;
constexpr float kBarOpacity = 0.55f;
constexpr float kHeadroomPx = 2.0f;

LevelsHistogramCache& TheLevelsHistogramCache() {
    static LevelsHistogramCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

}  // namespace

void DrawLevelsHistogram(ImDrawList* list, const ScopeRect& box, const ScopeResults* results,
                         const GradingParams& reference, int32_t frame) {
    if (results == nullptr || results->samples == 0 || results->histogram.luma.empty()) return;
    const std::vector<uint32_t>& luma = results->histogram.luma;
    // A bin count of zero or less falls back to the number of luma entries.
    const int32_t bins = results->histogram.bins > 0 ? results->histogram.bins : static_cast<int32_t>(luma.size());
    float lo = 0.0f, hi = 1.0f;
    LevelsRefreshRange(reference, lo, hi);
    // The remap is an argument, so it runs on each call, before the cache sees it. The row goes
    // along because frame numbers repeat between rows.
    const std::vector<float>& kept = TheLevelsHistogramCache().Update(
        CurrentRowOnScreen(), frame, RemapLumaHistogramToLevels(luma, reference, bins), lo, hi);
    DrawGradeHistogram(list, box, kept, ThemeStyleColorU32(kHistogramStyleSlot, kBarOpacity), kHeadroomPx);
}
