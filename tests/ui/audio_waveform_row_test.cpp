#include <gtest/gtest.h>

#include <vector>

#include "ui/timeline/audio_waveform_row.h"
#include "ui/timeline/cached_frames_bar.h"

namespace {

TEST(AudioWaveformRow, ColumnsTakeTheLoudestBucketTheyCover) {
    // Four buckets (left, right) over two columns, normalised to the loudest 0.8.
    const std::vector<float> peaks{0.1f, 0.2f, 0.4f, 0.1f, 0.8f, 0.05f, 0.2f, 0.6f};
    const WaveformColumns two = ComputeWaveformColumns(peaks, 2, 2);
    EXPECT_FLOAT_EQ(two.peak, 0.8f);
    ASSERT_EQ(two.upper.size(), 2u);
    EXPECT_FLOAT_EQ(two.upper[0], 0.5f);
    EXPECT_FLOAT_EQ(two.lower[0], 0.25f);
    EXPECT_FLOAT_EQ(two.upper[1], 1.0f);
    EXPECT_FLOAT_EQ(two.lower[1], 0.75f);
    // More columns than buckets: buckets repeat; a clip covering half the strip stops half way.
    EXPECT_EQ(ComputeWaveformColumns(peaks, 8, 8).upper.size(), 8u);
    EXPECT_EQ(ComputeWaveformColumns(peaks, 8, 4).upper.size(), 4u);
    const WaveformColumns silent = ComputeWaveformColumns({0.0001f, 0.0001f}, 4, 4);
    EXPECT_FLOAT_EQ(silent.gain, 0.0f);
    EXPECT_FLOAT_EQ(silent.upper[0], 0.0f);
}

TEST(AudioWaveformRow, DimmingKeepsTheColourAtAThirdOfItsAlpha) {
    EXPECT_EQ(DimColorUnlessActive(0xC8112233u, true), 0xC8112233u);
    EXPECT_EQ(DimColorUnlessActive(0xC8112233u, false), 0x46112233u);
}

TEST(CachedFramesBar, RunsOfFramesAreCountedAndOutsidersSkipped) {
    CacheBarPlace place;
    place.left = 100.0f;
    place.width = 200.0f;
    place.clip_frames = 8;
    place.count = 10;
    const CacheStripSummary summary = DrawCachedFramesBar(nullptr, {5, 1, 2, 3, 9, -1, 7, 2}, place);
    EXPECT_EQ(summary.cells, 5) << "1, 2, 3, 5 and 7";
    EXPECT_EQ(summary.skipped, 2) << "9 lies past the clip, -1 before it";
    EXPECT_FLOAT_EQ(summary.left_x, 120.0f);
    EXPECT_FLOAT_EQ(summary.right_x, 260.0f);
    place.count = 0;
    EXPECT_EQ(DrawCachedFramesBar(nullptr, {1, 2}, place).skipped, 2);
}

}  // namespace
