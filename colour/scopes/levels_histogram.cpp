/*
 * Carries a histogram of display luma back to the Levels input axis. LevelToDisplayLuma runs a
 * grey forward through the grade and DisplayLumaToLevel inverts it by bisection, which relies on
 * luma not falling as the level rises. The inverted bin edges then decide how SpreadOverLevels
 * shares out the counts. LevelsHistogramCache keeps the shown bins between updates.
 */
#include "colour/scopes/levels_histogram.h"

#include <algorithm>
#include <cmath>

#include "colour/grade_cpu.h"
#include "colour/scopes/scope_compute.h"

namespace {

constexpr int kLevelsStage = 4;
constexpr double kShortestSpan = 0.000001;

// Adds `count` to the output bins the span [start, end) covers, by overlap.
void SpreadCount(double count, double start, double end, std::vector<float>& out) {
    const int32_t n = static_cast<int32_t>(out.size());
    // A span that starts at the very end of the axis, at n, is counted in the last bin.
    const int32_t first = std::clamp(static_cast<int32_t>(std::floor(start)), 0, n - 1);
    // A span within one bin gives it the whole count, and a nearly empty one never reaches the
    // division by its length.
    if (end - start < kShortestSpan || end <= std::floor(start) + 1.0) {
        out[static_cast<size_t>(first)] += static_cast<float>(count);
        return;
    }
    const double length = end - start;
    // A count of 10 over 1.5 to 4.0 gives bin 1 a share of 2 and bins 2 and 3 a share of 4 each.
    for (int32_t k = first; k < n && k < end; ++k) {
        const double overlap = std::min(end, k + 1.0) - std::max(start, static_cast<double>(k));
        if (overlap > 0.0) out[static_cast<size_t>(k)] += static_cast<float>(count * overlap / length);
    }
}

}  // namespace

float LevelToDisplayLuma(const GradingParams& grade, float v) {
    const GradeRgb out = ApplyColorGradingToPixel({v, v, v}, grade, kLevelsStage, kLastGradeStage);
    return ScopeLuma(out[0], out[1], out[2]);
}

float DisplayLumaToLevel(const GradingParams& grade, float y) {
    // The ends are settled first, so luma outside the graded range gives exactly 0 or 1.
    if (y <= LevelToDisplayLuma(grade, 0.0f)) return 0.0f;
    if (y >= LevelToDisplayLuma(grade, 1.0f)) return 1.0f;
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        // Only a strictly greater luma moves the lower bound, so on a flat stretch of the grade
        // the search closes in on its lowest level.
        if (y > LevelToDisplayLuma(grade, mid)) lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) * 0.5f;
}

std::vector<double> LevelsAxisEdges(const GradingParams& grade, size_t display_bins) {
    // The last edge keeps the initial 1.0, so the final display bin reaches the end of the axis.
    std::vector<double> edges(display_bins, 1.0);
    for (size_t j = 0; j + 1 < display_bins; ++j)
        edges[j] = DisplayLumaToLevel(grade, static_cast<float>(j + 1) / static_cast<float>(display_bins));
    return edges;
}

std::vector<float> SpreadOverLevels(const std::vector<uint32_t>& counts, const std::vector<double>& edges,
                                    int32_t bins) {
    if (bins <= 0 || counts.empty() || edges.size() != counts.size()) return {};
    std::vector<float> out(static_cast<size_t>(bins), 0.0f);
    const double n = static_cast<double>(bins);
    double lower = 0.0;
    for (size_t j = 0; j < counts.size(); ++j) {
        const double upper = edges[j];
        if (counts[j] != 0) {
            // Should an edge lie below the one before it, the span shrinks to a point there
            // instead of running backwards.
            const double start = n * std::min(lower, upper);
            SpreadCount(counts[j], start, std::max(n * upper, start), out);
        }
        // Moves on for empty bins as well, since the next bin starts at this edge.
        lower = upper;
    }
    return out;
}

std::vector<float> RemapLumaHistogramToLevels(const std::vector<uint32_t>& counts, const GradingParams& grade,
                                              int32_t bins) {
    if (bins <= 0 || counts.empty()) return {};
    // Each edge takes a bisection through the grade: they are kept while the
    // grade stands, so a playing picture only spreads its new counts.
    struct EdgesMemo {
        GradingParams grade;
        std::vector<double> edges;
        bool held = false;
    };
    // One memo per thread needs no lock. `bins` is no part of the key because the edges are levels
    // from 0 to 1, scaled only while spreading.
    thread_local EdgesMemo memo;
    if (!memo.held || !(memo.grade == grade) || memo.edges.size() != counts.size()) {
        memo.edges = LevelsAxisEdges(grade, counts.size());
        memo.grade = grade;
        memo.held = true;
    }
    return SpreadOverLevels(counts, memo.edges, bins);
}

const std::vector<float>& LevelsHistogramCache::Update(int32_t row, int32_t frame, const std::vector<float>& histogram,
                                                       float lo, float hi) {
    const size_t length = bins_.size();
    // A new row, frame or length replaces everything. Past this test both vectors have the same
    // length, which the loop below relies on.
    if (!held_ || row != row_ || frame != frame_ || histogram.size() != length) {
        row_ = row;
        frame_ = frame;
        held_ = true;
        bins_ = histogram;
        return bins_;
    }
    const float l = static_cast<float>(length);
    // A bin is refreshed only when it lies wholly inside the range: of 256 bins, 0.25 to 0.75
    // refreshes 64 to 191.
    for (size_t i = 0; i < length; ++i)
        if (lo <= static_cast<float>(i) / l && static_cast<float>(i + 1) / l <= hi) bins_[i] = histogram[i];
    return bins_;
}

void LevelsRefreshRange(const GradingParams& grade, float& lo, float& hi) {
    const bool off = (grade.stages_off & kStageLevels) != 0;
    lo = off ? 0.0f : grade.in_black;
    hi = off ? 1.0f : grade.in_white;
}
