// The Levels input axis: the scopes' display-luma histogram carried through
// the grade onto the Levels axis keeps every count and lands where the
// handles are, and the kept histogram refreshes only inside the input range.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "colour/scopes/levels_histogram.h"

namespace {

double Sum(const std::vector<float>& bins) { return std::accumulate(bins.begin(), bins.end(), 0.0); }

TEST(LevelsHistogramRemap, NoBinsOrNoCountsGiveNothing) {
    const GradingParams grade;
    EXPECT_TRUE(RemapLumaHistogramToLevels({1, 2, 3}, grade, 0).empty());
    EXPECT_TRUE(RemapLumaHistogramToLevels({1, 2, 3}, grade, -4).empty());
    EXPECT_TRUE(RemapLumaHistogramToLevels({}, grade, 64).empty());
}

TEST(LevelsHistogramRemap, TheAxisRoundTripsThroughTheGrade) {
    GradingParams grade;
    grade.in_black = 0.2f;
    grade.gamma = 1.6f;
    for (const float v : {0.3f, 0.5f, 0.8f})
        EXPECT_NEAR(DisplayLumaToLevel(grade, LevelToDisplayLuma(grade, v)), v, 1e-4f) << v;
    EXPECT_EQ(DisplayLumaToLevel(grade, LevelToDisplayLuma(grade, 0.0f) - 0.1f), 0.0f);
    EXPECT_EQ(DisplayLumaToLevel(grade, LevelToDisplayLuma(grade, 1.0f) + 0.1f), 1.0f);
}

// With Input Black at one half every level below it shows as black, so the
// picture's mid-tones land in the upper half of the axis and every count is kept.
TEST(LevelsHistogramRemap, CountsLandAboveARaisedInputBlackAndNoneIsLost) {
    GradingParams grade;
    grade.in_black = 0.5f;
    std::vector<uint32_t> counts(256, 0);
    for (size_t i = 64; i < 192; ++i) counts[i] = 10;
    const std::vector<float> levels = RemapLumaHistogramToLevels(counts, grade, 128);
    ASSERT_EQ(levels.size(), 128u);
    EXPECT_NEAR(Sum(levels), 1280.0, 0.05);
    for (size_t k = 0; k < 64; ++k) EXPECT_EQ(levels[k], 0.0f) << k;
    EXPECT_GT(Sum({levels.begin() + 64, levels.end()}), 1279.9);
}

// A display bin that maps inside one Levels bin gives it its whole count; a
// wide one is shared by overlap.
TEST(LevelsHistogramRemap, NarrowSpansKeepTheirCountWideOnesShareIt) {
    GradingParams grade;
    grade.in_white = 0.25f;  // everything above a quarter shows as white
    std::vector<uint32_t> counts(4, 0);
    counts[3] = 100;  // the brightest display quarter: from where 0.75 shows up to level 1
    const std::vector<float> levels = RemapLumaHistogramToLevels(counts, grade, 4);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_NEAR(Sum(levels), 100.0, 1e-3);
    const double start = 4.0 * DisplayLumaToLevel(grade, 0.75f);
    EXPECT_NEAR(levels[3], 100.0 / (4.0 - start), 1e-3);
    EXPECT_FLOAT_EQ(levels[2], levels[3]);
    std::vector<uint32_t> dark(64, 0);
    dark[20] = 7;
    const std::vector<float> one = RemapLumaHistogramToLevels(dark, GradingParams{}, 4);
    EXPECT_EQ(std::count(one.begin(), one.end(), 7.0f), 1);
}

// The remap keeps the axis edges while the grade stands and spreads each
// frame's new counts over them: that must equal remapping each frame whole.
TEST(LevelsHistogramRemap, KeptEdgesSpreadNewCountsAsTheWholeRemapDoes) {
    GradingParams grade;
    grade.in_black = 0.15f;
    grade.in_white = 0.8f;
    grade.gamma = 1.4f;
    const std::vector<double> edges = LevelsAxisEdges(grade, 64);
    ASSERT_EQ(edges.size(), 64u);
    EXPECT_EQ(edges.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
    for (const uint32_t seed : {1u, 7u, 40u}) {
        std::vector<uint32_t> counts(64);
        for (size_t i = 0; i < counts.size(); ++i) counts[i] = (static_cast<uint32_t>(i) * seed * 2654435761u) % 97u;
        EXPECT_EQ(SpreadOverLevels(counts, edges, 128), RemapLumaHistogramToLevels(counts, grade, 128)) << seed;
    }
    EXPECT_TRUE(SpreadOverLevels(std::vector<uint32_t>(32, 1), edges, 128).empty())
        << "edges of another bin count are refused, not read past";

    // The kept edges follow a grade that moves, and back.
    GradingParams lifted = grade;
    lifted.in_black = 0.4f;
    const std::vector<uint32_t> counts(64, 3);
    for (const GradingParams& now : {grade, lifted, grade}) {
        EXPECT_EQ(RemapLumaHistogramToLevels(counts, now, 32), SpreadOverLevels(counts, LevelsAxisEdges(now, 64), 32))
            << now.in_black;
        EXPECT_EQ(RemapLumaHistogramToLevels(std::vector<uint32_t>(16, 3), now, 32).size(), 32u)
            << "another bin count makes its own edges";
    }
}

TEST(LevelsHistogramCache, OnlyTheInputRangeRefreshesWhileRowAndFrameStay) {
    LevelsHistogramCache cache;
    const std::vector<float> first(8, 1.0f), second(8, 5.0f);
    EXPECT_EQ(cache.Update(2, 10, first, 0.0f, 1.0f), first);
    // Bins 2..5 lie wholly in [0.25, 0.75]; bin 6 starts at 0.75 but ends outside.
    const std::vector<float> kept = cache.Update(2, 10, second, 0.25f, 0.75f);
    EXPECT_EQ(kept, (std::vector<float>{1, 1, 5, 5, 5, 5, 1, 1}));
    EXPECT_EQ(cache.Update(2, 11, second, 0.25f, 0.75f), second) << "a new frame replaces the whole histogram";
    EXPECT_EQ(cache.Update(3, 11, first, 0.25f, 0.75f), first) << "a new row replaces it";
    const std::vector<float> longer(16, 2.0f);
    EXPECT_EQ(cache.Update(3, 11, longer, 0.25f, 0.75f), longer) << "another bin count replaces it";
}

TEST(LevelsHistogramCache, TheRangeIsTheWholeAxisWhileLevelsAreOff) {
    GradingParams grade;
    grade.in_black = 0.1f;
    grade.in_white = 0.9f;
    float lo = -1.0f, hi = -1.0f;
    LevelsRefreshRange(grade, lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.1f);
    EXPECT_FLOAT_EQ(hi, 0.9f);
    grade.stages_off |= kStageLevels;
    LevelsRefreshRange(grade, lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

}  // namespace
