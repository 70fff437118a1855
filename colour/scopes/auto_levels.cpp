/*
 * Finds the luma bins where the darkest and brightest 0.1 % run out, carries their outer edges
 * back to Levels input values and writes these to the chosen grades. Every check comes before the
 * first write, so a refusal changes only the message.
 */
#include "colour/scopes/auto_levels.h"

#include <algorithm>
#include <cstdio>

#include "colour/scopes/levels_histogram.h"
#include "model/grade_param_table.h"

namespace {

constexpr const char* kOneLevel = "Auto: the picture has one level, nothing to stretch";

}  // namespace

bool ApplyAutoLevels(const ScopeResults* results, AutoLevelsTarget target, GradingParams& grade_a,
                     GradingParams& grade_b, std::string& message) {
    if (results == nullptr || results->samples == 0 || (results->mask & kScopeHistogramBit) == 0) {
        message = "Auto reads the scopes' histogram: no picture measured yet";
        return false;
    }
    const std::vector<uint32_t>& luma = results->histogram.luma;
    const int32_t n = static_cast<int32_t>(luma.size());
    double total = 0.0;
    for (const uint32_t c : luma) total += c;
    if (n <= 1 || total <= 0.0) {
        message = kOneLevel;
        return false;
    }
    // With 1,000,000 samples the tail is about 1000: the bin where the running count first passes
    // it becomes the end.
    const double tail = total * static_cast<double>(0.001f);
    int32_t low = 0, high = n - 1;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        if ((sum += luma[static_cast<size_t>(i)]) > tail) {
            low = i;
            break;
        }
    sum = 0.0;
    for (int32_t i = n - 1; i >= 0; --i)
        if ((sum += luma[static_cast<size_t>(i)]) > tail) {
            high = i;
            break;
        }
    if (high < low) {
        message = kOneLevel;
        return false;
    }
    // With both grades as target, A's grade does the conversion and B receives the same two
    // values.
    const GradingParams& reference = target == AutoLevelsTarget::kB ? grade_b : grade_a;
    // Black takes the lower edge of its bin and white the upper edge: with 256 bins, low 10 and
    // high 199 give 10/256 and 200/256.
    float black = DisplayLumaToLevel(reference, static_cast<float>(low) / static_cast<float>(n));
    float white = DisplayLumaToLevel(reference, static_cast<float>(high + 1) / static_cast<float>(n));
    // Written as a negation so that a NaN difference is refused too.
    if (!(white - black > 0.01f)) {
        message = kOneLevel;
        return false;
    }
    // Black stops at 0.999 so that white, at least 0.001 higher, still fits below 1.
    black = std::max(std::min(black, 0.999f), 0.0f);
    white = std::min(std::max(white, black + 0.001f), 1.0f);
    for (GradingParams* grade : {&grade_a, &grade_b}) {
        const bool chosen =
            target == AutoLevelsTarget::kBoth || (grade == &grade_a) == (target == AutoLevelsTarget::kA);
        if (!chosen) continue;
        grade->SetValueAt(kParamInBlack, black);
        grade->SetValueAt(kParamInWhite, white);
        // Switches the Levels stage back on, or the new values would have no effect.
        grade->stages_off &= ~kStageLevels;
    }
    char text[96];
    std::snprintf(text, sizeof text, "Auto: Input Black %.3f, Input White %.3f", black, white);
    message = text;
    return true;
}
