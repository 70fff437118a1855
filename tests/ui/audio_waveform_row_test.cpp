#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <cmath>

#include "playback/timeline/track_view_flags.h"
#include "media/decode/film_threads/audio_ring.h"
#include "ui/timeline/audio_spectrum_row.h"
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

TEST(AudioSpectrumRow, ATonesBandStandsAboveTheOthersAndSilenceIsFlat) {
    std::array<float, kSpectrumSamples> tone{};
    for (int n = 0; n < kSpectrumSamples; ++n)
        tone[static_cast<size_t>(n)] = 0.5f * std::sin(2.0 * M_PI * 1200.0 * n / 48000.0);
    const std::array<float, kSpectrumBands> levels = SpectrumLevels(tone);
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    EXPECT_EQ(loudest, 7) << "1,200 Hz is the eighth band of 150 Hz steps";
    EXPECT_GT(levels[7], 4.0f * levels[20]);
    const std::array<float, kSpectrumBands> silent = SpectrumLevels({});
    for (const float level : silent) EXPECT_EQ(level, 0.0f);
}

// Reading past the write head (reverse play ahead of the decoder) or behind
// the ring's window gives silence, never what the slot held before.
TEST(AudioSpectrumRow, MonoSamplesComeOnlyFromWhatTheRingHolds) {
    AudioRing ring(8);
    std::vector<float> frames;
    for (int i = 0; i < 12; ++i) frames.insert(frames.end(), {1.0f + i, 3.0f + i});  // mono 2 + i
    ring.Write(frames.data(), 12, 100);  // the window is 105..111 (the slot of 104 is next to go)
    float out[6];
    ReadMonoSamples(ring, 102, out, 6);
    const float expected[] = {0.0f, 0.0f, 0.0f, 7.0f, 8.0f, 9.0f};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(out[k], expected[k]) << k;
    ReadMonoSamples(ring, 110, out, 4);
    EXPECT_FLOAT_EQ(out[1], 13.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f) << "past the head";
    ReadMonoSamples(ring, -2, out, 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(TrackSound, BIsHeardOnlyWhileComparing) {
    TimelineTrackFlags flags;
    flags.tracks[0].audio_on = false;
    EXPECT_FALSE(TracksSoundOn(flags, false));
    EXPECT_TRUE(TracksSoundOn(flags, true)) << "B is heard while comparing";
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
