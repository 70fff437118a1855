#include "media/cache/playlist_ram_fit.h"

#include <gtest/gtest.h>

namespace {

RamFitClip Pictures(int32_t width, int32_t height, int32_t frames, int32_t tier) {
    RamFitClip clip;
    clip.width = width;
    clip.height = height;
    clip.bytes_per_pixel = 4;
    clip.frame_count = frames;
    clip.proxy_tier = tier;
    return clip;
}

constexpr int64_t kHdFrame = 1920LL * 1080 * 4;

TEST(PlaylistRamFitTest, WeighsFixedTierAtItsScaleAndSmartTierToTheScreen) {
    RamFitClip smart = Pictures(3840, 2160, 10, 4);  // twice the screen: half size
    const PlaylistRamFit fit = ComputePlaylistRamFit({Pictures(4096, 2160, 100, 1), smart}, UINT64_MAX, 1920, 1080);
    ASSERT_EQ(fit.bytes.size(), 2u);
    EXPECT_EQ(fit.bytes[0], 2048LL * 1080 * 4 * 100);
    EXPECT_FLOAT_EQ(fit.scales[1], 0.5f);
    EXPECT_EQ(fit.bytes[1], kHdFrame * 10);
    EXPECT_EQ(fit.total, static_cast<uint64_t>(fit.bytes[0] + fit.bytes[1]));
    EXPECT_EQ(fit.verdict, kRamFitFits);
    EXPECT_EQ(fit.ceiling, 0);
    EXPECT_FLOAT_EQ(fit.base_scale, 1.0f);
}

TEST(PlaylistRamFitTest, LongMovieStreamsAndUnknownSizeIsNotMeasured) {
    RamFitClip movie = Pictures(1920, 1080, 14400, 0);
    movie.video = true;
    movie.duration = 600.0;
    RamFitClip unknown = Pictures(0, 0, 50, 0);
    const PlaylistRamFit fit = ComputePlaylistRamFit({movie, unknown, Pictures(1920, 1080, 1, 0)},
                                                     static_cast<uint64_t>(kHdFrame), 1920, 1080);
    EXPECT_EQ(fit.bytes[0], 0);
    EXPECT_TRUE(fit.streamed[0]);
    EXPECT_TRUE(fit.measured[0]);
    EXPECT_EQ(fit.bytes[1], 0);
    EXPECT_FALSE(fit.measured[1]);
    EXPECT_FALSE(fit.streamed[1]);
    EXPECT_EQ(fit.not_measured, 1);
    EXPECT_EQ(fit.total, static_cast<uint64_t>(kHdFrame));  // exactly the budget still fits
    EXPECT_EQ(fit.verdict, kRamFitFitsAsMeasured);
}

TEST(PlaylistRamFitTest, OverBudgetSuggestsTheFirstFixedTierThatFits) {
    // Two fixed full-size clips of 8 frames and one smart clip of 2 frames at
    // half size: 16 + 0.5 frames. At 0.5 the fixed ones weigh 4 frames, at 0.25 one.
    const std::vector<RamFitClip> clips = {Pictures(1920, 1080, 8, 0), Pictures(1920, 1080, 8, 0),
                                           Pictures(3840, 2160, 2, 4)};
    const PlaylistRamFit fit = ComputePlaylistRamFit(clips, static_cast<uint64_t>(kHdFrame * 3), 1920, 1080);
    EXPECT_EQ(fit.verdict, kRamFitFitsAtSuggestedTier);
    EXPECT_FLOAT_EQ(fit.suggested_tier, 0.25f);

    const PlaylistRamFit none = ComputePlaylistRamFit(clips, 1, 1920, 1080);
    EXPECT_EQ(none.verdict, kRamFitDoesNotFit);
    EXPECT_FLOAT_EQ(none.suggested_tier, 0.0f);
}

TEST(PlaylistRamFitTest, OverBudgetWithOnlySmartClipsHasNoSuggestion) {
    const PlaylistRamFit fit = ComputePlaylistRamFit({Pictures(1920, 1080, 100, 4)}, 1000, 1920, 1080);
    EXPECT_EQ(fit.verdict, kRamFitDoesNotFit);
    EXPECT_FLOAT_EQ(fit.suggested_tier, 0.0f);
}

std::vector<CachedFrameEntry> TenFrames() {
    std::vector<CachedFrameEntry> entries;
    for (int32_t frame = 0; frame < 10; ++frame) entries.push_back({frame, 0, 100});
    return entries;
}

std::vector<int32_t> FramesOf(const std::vector<CachedFrameEntry>& entries, const std::vector<size_t>& order) {
    std::vector<int32_t> frames;
    for (const size_t index : order) frames.push_back(entries[index].frame);
    return frames;
}

TEST(CachedFramesToDropTest, DropsTheFramesReachedLastFirstInEitherDirection) {
    const auto entries = TenFrames();
    EXPECT_EQ(FramesOf(entries, CachedFramesToDrop(entries, 3, 10, false, 1000)),
              (std::vector<int32_t>{2, 1, 0, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(FramesOf(entries, CachedFramesToDrop(entries, 3, 10, true, 1000)),
              (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 0, 1, 2, 3}));
}

TEST(CachedFramesToDropTest, TakesUntilTheBytesAreCovered) {
    const auto entries = TenFrames();
    EXPECT_EQ(CachedFramesToDrop(entries, 3, 10, false, 250).size(), 3u);
    EXPECT_EQ(CachedFramesToDrop(entries, 3, 10, false, 200).size(), 2u);
    EXPECT_TRUE(CachedFramesToDrop(entries, 3, 10, false, 0).empty());
    EXPECT_TRUE(CachedFramesToDrop({}, 3, 10, false, 100).empty());
    // Without a cycle the list keeps its own order.
    EXPECT_EQ(CachedFramesToDrop(entries, 3, 0, false, 300), (std::vector<size_t>{0, 1, 2}));
}

}  // namespace

namespace {

TEST(RowRamFactsTest, StateKindAndWeightText) {
    EXPECT_EQ(RowRamState(true, true, 10, 5, 0, 10), 2);
    EXPECT_EQ(RowRamState(false, false, 0, 0, 0, 10), 4);
    EXPECT_EQ(RowRamState(true, false, 10, 5, 10, 10), 3);
    EXPECT_EQ(RowRamState(true, false, 10, 0, 10, 10), 0);  // unknown RAM is never too small
    EXPECT_EQ(RowRamState(true, false, 10, 50, 9, 10), 1);
    EXPECT_EQ(RowRamState(true, false, 10, 50, 0, 0), 1);
    EXPECT_EQ(ByteSizeText(512ULL << 20), "512 MB");
    EXPECT_EQ(ByteSizeText(3ULL << 29), "1.5 GB");
    EXPECT_STREQ(ProxyTierText(2), "1/4");
    EXPECT_STREQ(ProxyTierText(4), "?");
}

}  // namespace
