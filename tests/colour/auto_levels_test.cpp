// Auto levels from held luma histograms: a flat histogram stretches to the
// whole range, one level refuses, both targets take the same values, and no
// results give the scopes' refusal.
#include <gtest/gtest.h>

#include "colour/scopes/auto_levels.h"

namespace {

// The sample total is summed from the same counts that fill the bins, so the two cannot disagree:
// 256 bins of 100 give 25600 samples.
ScopeResults LumaHistogram(const std::vector<uint32_t>& counts) {
    ScopeResults r;
    r.mask = kScopeHistogramBit;
    r.histogram.bins = static_cast<int32_t>(counts.size());
    r.histogram.luma = counts;
    for (const uint32_t c : counts) r.samples += c;
    return r;
}

TEST(AutoLevels, FlatHistogramTakesTheWholeRange) {
    const ScopeResults flat = LumaHistogram(std::vector<uint32_t>(256, 100));
    GradingParams a, b;
    // The two sets start from different looks, so the equal values checked below do not come from
    // two identical inputs.
    b.gamma = 2.0f;
    std::string message;
    ASSERT_TRUE(ApplyAutoLevels(&flat, AutoLevelsTarget::kBoth, a, b, message)) << message;
    EXPECT_EQ(message, "Auto: Input Black 0.000, Input White 1.000");
    EXPECT_FLOAT_EQ(a.ValueAt(10), b.ValueAt(10));
    EXPECT_FLOAT_EQ(a.ValueAt(12), b.ValueAt(12));
}

TEST(AutoLevels, RefusalsChangeNothing) {
    GradingParams a, b;
    const GradingParams before = a;
    std::string message;
    EXPECT_FALSE(ApplyAutoLevels(nullptr, AutoLevelsTarget::kA, a, b, message));
    EXPECT_EQ(message, "Auto reads the scopes' histogram: no picture measured yet");
    std::vector<uint32_t> one(256, 0);
    // All 5000 samples share one bin, so the darkest and the brightest level coincide and leave no
    // range to stretch.
    one[128] = 5000;
    const ScopeResults single = LumaHistogram(one);
    EXPECT_FALSE(ApplyAutoLevels(&single, AutoLevelsTarget::kA, a, b, message));
    EXPECT_EQ(message, "Auto: the picture has one level, nothing to stretch");
    EXPECT_TRUE(a == before);
}

TEST(AutoLevels, StretchesAMidRange) {
    std::vector<uint32_t> counts(256, 0);
    // Bins 64 to 191 of 256 lie at about 0.25 and 0.75 of the range, so the black and white points
    // clear the loose bounds of 0.05 and 0.95.
    for (int i = 64; i < 192; ++i) counts[static_cast<size_t>(i)] = 50;
    const ScopeResults mid = LumaHistogram(counts);
    GradingParams a, b;
    // The levels stage starts switched off; applying has to clear this bit, or the new values
    // would stay without effect.
    a.stages_off = kStageLevels;
    std::string message;
    ASSERT_TRUE(ApplyAutoLevels(&mid, AutoLevelsTarget::kA, a, b, message)) << message;
    EXPECT_GT(a.ValueAt(10), 0.05f);
    EXPECT_LT(a.ValueAt(12), 0.95f);
    EXPECT_EQ(a.stages_off & kStageLevels, 0);
    EXPECT_TRUE(b == GradingParams{});
}

}  // namespace
