#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "media/cache/ram_cache.h"
#include "ram_cache_fixture.h"
#include "tests/media/cache/ram_cache_probe.h"

using namespace ramcachetest;

namespace {

const std::vector<std::string> kPlaylist = {"/shots/a.mov", "/shots/b.mov"};
const int kPlaylistId = 0;

struct ReplaceCase {
    const char* name;
    bool held_placeholder;
    float held_scale;
    bool new_placeholder;
    float new_scale;
    bool replaced;
};

}  // namespace

TEST_F(RamCacheTest, PutOverAHeldKeyFollowsThePlaceholderAndExactScaleRules) {
    const ReplaceCase cases[] = {
        {"same scale keeps the old frame", false, 1.0f, false, 1.0f, false},
        {"a real frame replaces a placeholder", true, 1.0f, false, 1.0f, true},
        {"a placeholder never replaces a real frame", false, 1.0f, true, 1.0f, false},
        {"a placeholder keeps a placeholder", true, 1.0f, true, 1.0f, false},
        {"a scale 0.005 away replaces it", false, 1.0f, false, 1.005f, true},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RAMCache cache(1'000'000, nullptr);
        const FrameID key("/shots/a.mov", 3, 0);
        FrameDataPtr held = c.held_placeholder ? MakePlaceholder(key, c.held_scale) : MakeFrame(key, c.held_scale);
        FrameDataPtr arriving =
            c.new_placeholder ? MakePlaceholder(key, c.new_scale) : MakeFrame(key, c.new_scale, 700);
        cache.Put(key, held);
        cache.Put(key, arriving);
        EXPECT_EQ(cache.Get(key), c.replaced ? arriving : held);
        EXPECT_EQ(cache.UsedBytes(), static_cast<uint64_t>((c.replaced ? arriving : held)->byte_size));
        EXPECT_EQ(cache.UsedBytes(), SumOfBreakdown(cache));
    }
}

TEST_F(RamCacheTest, HasFrameAtScaleUsesTheTolerance) {
    RAMCache cache(1'000'000, nullptr);
    PutFrame(cache, "/shots/a.mov", 1, 1.005f);
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 1, 0), 1.0f));
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 1, 0), 0.98f));
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 1, 1), 1.0f));
}

TEST_F(RamCacheTest, PathKeysKeepTheirCase) {
    RAMCache cache(1'000'000, nullptr);
    PutFrame(cache, "/shots/Shot.mov", 1);
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/Shot.mov", 1, 0), 1.0f));
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/shot.mov", 1, 0), 1.0f));
    EXPECT_EQ(cache.BytesOfClip("/shots/shot.mov"), 0u);
}

TEST_F(RamCacheTest, AnEmptyCacheTakesOneFrameLargerThanItsLimitAndNoMore) {
    RAMCache cache(5000, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    PutFrame(cache, "/shots/a.mov", 0, 1.0f, 8000);
    EXPECT_EQ(cache.UsedBytes(), 8000u);
    // Frame 1 is worth less than frame 0: refused, the one frame stays.
    PutFrame(cache, "/shots/a.mov", 1, 1.0f, 1000);
    EXPECT_EQ(cache.UsedBytes(), 8000u);
    EXPECT_TRUE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 1, 0), 1.0f));
    // Lowering nothing but re-applying the limit evicts the oversized frame.
    cache.SetLimit(5000);
    EXPECT_LE(cache.UsedBytes(), 5000u);
}

TEST_F(RamCacheTest, OldScaleFramesOfAScreenClipAreWithheldOnlyWhilePlaying) {
    RAMCache cache(1'000'000, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    for (int32_t f = 0; f < 4; ++f) PutFrame(cache, "/shots/a.mov", f, 1.0f);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache, ScreenSlot::A), 1.0f);
    // Paused: one frame of the new scale at the playhead is enough to switch.
    PutFrame(cache, "/shots/a.mov", 0, 0.5f, 250);
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache, ScreenSlot::A), 0.5f);
    const FrameID old_scale("/shots/a.mov", 2, 0);
    EXPECT_NE(cache.Get(old_scale), nullptr);
    cache.SetPlayState(true, 0.5f, 0.0f);
    EXPECT_EQ(cache.Get(old_scale), nullptr);
    EXPECT_NE(cache.Get(FrameID("/shots/a.mov", 0, 0)), nullptr);
    EXPECT_EQ(cache.UsedBytes(), 3 * kFrameBytes + 250);
}

TEST_F(RamCacheTest, CachedFrameListListsAFrameReachedTwiceOnce) {
    RAMCache cache(1'000'000, nullptr);
    for (int32_t f = 1; f <= 3; ++f) PutFrame(cache, "/rows/a.mov", f);
    PutFrame(cache, "/track_b/a.mov", 2);
    cache.SetAlias("/track_b/a.mov", "/rows/a.mov");
    std::vector<int32_t> list = cache.CachedFrameList("/track_b/a.mov", 0);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3}));
    // Memoised until the cache changes.
    const uint64_t misses = RAMCacheProbe::CachedFrameListMisses(cache);
    cache.CachedFrameList("/track_b/a.mov", 0);
    EXPECT_EQ(RAMCacheProbe::CachedFrameListMisses(cache), misses);
    PutFrame(cache, "/track_b/a.mov", 7);
    EXPECT_EQ(cache.CachedFrameList("/track_b/a.mov", 0).size(), 4u);
    EXPECT_EQ(RAMCacheProbe::CachedFrameListMisses(cache), misses + 1);
}

// Asked for many clips at once, the cache answers each as it answers it
// alone, in the same order: two clips share one target, the target is listed
// itself, one key comes twice and one is not cached at all.
TEST_F(RamCacheTest, FrameFactsOfClipsAgreeWithTheClipByClipQueries) {
    RAMCache cache(1'000'000, nullptr);
    for (int32_t f = 1; f <= 5; ++f) PutFrame(cache, "/rows/a.mov", f);
    const FrameID placeholder("/rows/a.mov", 6, 0);
    cache.Put(placeholder, MakePlaceholder(placeholder));
    PutFrame(cache, "/rows/a.mov", 9, 1.0f, kFrameBytes, 1);
    PutFrame(cache, "/track_b/a.mov", 2);
    PutFrame(cache, "/track_b/a.mov", 8);
    cache.SetAlias("/track_b/a.mov", "/rows/a.mov");
    cache.SetAlias("/rows/c.mov", "/rows/a.mov");
    const std::vector<std::string> keys = {"/track_b/a.mov", "/rows/a.mov", "/rows/c.mov", "/rows/a.mov",
                                           "/rows/none.mov"};
    const std::vector<ClipFrameFacts> facts = cache.FrameFactsOfClips(keys, 0);
    ASSERT_EQ(facts.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(facts[i].frames, cache.CachedFrameList(keys[i], 0));
        EXPECT_EQ(facts[i].placeholders, cache.CountPlaceholders(keys[i], 0));
    }
    EXPECT_EQ(facts[0].frames.size(), 7u);  // its own 2 and 8, and 1, 3, 4, 5, 6 shared
    EXPECT_EQ(facts[1].placeholders, 1u);
}

TEST_F(RamCacheTest, ClearKeepsReservationsAliasesAndContext) {
    MemoryPool pool(1u << 30);
    RAMCache cache(2 * kFrameBytes, &pool);
    // The alias first: a new alias makes the refusals made before it stale.
    cache.SetAlias("/track_b/a.mov", "/shots/a.mov");
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    PutFrame(cache, "/shots/a.mov", 0);
    PutFrame(cache, "/shots/a.mov", 1);
    PutFrame(cache, "/shots/a.mov", 50);  // refused: worth less than both
    ASSERT_TRUE(cache.IsRankedClip("/shots/a.mov"));
    cache.Clear();
    EXPECT_EQ(cache.UsedBytes(), 0u);
    EXPECT_TRUE(cache.CachedFrameList("/shots/a.mov", 0).empty());
    EXPECT_TRUE(cache.IsRankedClip("/shots/a.mov")) << "the refusal of frame 50 is kept";
    EXPECT_EQ(cache.AliasTarget("/track_b/a.mov").value_or(""), "/shots/a.mov");
    EXPECT_FLOAT_EQ(RAMCacheProbe::CurrentScaleOf(cache, ScreenSlot::A), 0.0f);
    // The buffers went back to the pool, the refused frame's among them.
    EXPECT_EQ(pool.HeldBytes(), 3 * kFrameBytes);
}

TEST_F(RamCacheTest, LockedFramesAreNeverEvicted) {
    RAMCache cache(4 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    cache.SetTrackBClip("/track_b/b.mov", 0, 0, 100);
    cache.SetAlias("/track_b/b.mov", "/shots/b.mov");
    cache.SetLockedFrame(ScreenSlot::A, true, 60, "/shots/a.mov");
    cache.SetLockedFrame(ScreenSlot::B, true, 7, "/track_b/b.mov");
    PutFrame(cache, "/shots/a.mov", 60);  // far behind in the far half: the worst frame
    PutFrame(cache, "/shots/b.mov", 7);   // locked through track B's alias
    for (int32_t f = 0; f < 30; ++f) PutFrame(cache, "/shots/a.mov", f);
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 60, 0), 1.0f));
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/b.mov", 7, 0), 1.0f));
    cache.SetLimit(kFrameBytes);
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 60, 0), 1.0f));
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/b.mov", 7, 0), 1.0f));
    EXPECT_EQ(cache.UsedBytes(), 2 * kFrameBytes);
    cache.SetLockedFrame(ScreenSlot::A, false, 60, "/shots/a.mov");
    cache.SetLimit(kFrameBytes);
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 60, 0), 1.0f));
}

TEST_F(RamCacheTest, RemovalKeepsTheByteAccount) {
    RAMCache cache(1'000'000, nullptr);
    for (int32_t f = 0; f < 5; ++f) PutFrame(cache, "/shots/a.mov", f);
    for (int32_t f = 0; f < 3; ++f) PutFrame(cache, "/shots/b.mov", f, 1.0f, 500, 1);
    const FrameID gpu_key("/shots/c.mov", 0, 0);
    FrameDataPtr gpu_frame = MakeFrame(gpu_key, 1.0f, 300);
    gpu_frame->kind = kFrameKindGpuProRes;
    cache.Put(gpu_key, gpu_frame);
    cache.SetAlias("/track_b/a.mov", "/shots/a.mov");
    EXPECT_EQ(cache.BytesOfClipLayer("/shots/b.mov", 1), 1500u);
    EXPECT_EQ(cache.BytesOfClipOtherThan("/shots/b.mov", 1), 0u);

    EXPECT_EQ(cache.EraseFramesOfKind(kFrameKindGpuProRes), 1u);
    EXPECT_EQ(cache.UsedBytes(), 5 * kFrameBytes + 1500);
    cache.EraseClip("/shots/b.mov");
    EXPECT_EQ(cache.UsedBytes(), 5 * kFrameBytes);
    cache.EraseClip("/track_b/a.mov");  // no frames, but its alias goes
    EXPECT_FALSE(cache.AliasTarget("/track_b/a.mov").has_value());
    EXPECT_EQ(cache.UsedBytes(), SumOfBreakdown(cache));
}

TEST_F(RamCacheTest, ThumbnailPixelsOnlyForReadyCpuFrames) {
    RAMCache cache(1'000'000, nullptr);
    const FrameID ready("/shots/a.mov", 0, 0);
    const FrameID yuv("/shots/a.mov", 1, 0);
    cache.Put(ready, MakeFrame(ready));
    FrameDataPtr yuv_frame = MakeFrame(yuv);
    yuv_frame->kind = kFrameKindGpuYuv;
    cache.Put(yuv, yuv_frame);
    int32_t width = 0, height = 0, type = 0;
    bool four = false;
    EXPECT_NE(cache.PixelsForThumbnail(ready, width, height, four, type), nullptr);
    EXPECT_EQ(width, 10);
    EXPECT_TRUE(four);
    EXPECT_EQ(cache.PixelsForThumbnail(yuv, width, height, four, type), nullptr);
    const FrameID blocks("/shots/a.mov", 2, 0);
    FrameDataPtr blocks_frame = MakeFrame(blocks);
    blocks_frame->kind = kFrameKindGpuOwnFormat;
    cache.Put(blocks, blocks_frame);
    EXPECT_EQ(cache.PixelsForThumbnail(blocks, width, height, four, type), nullptr)
        << "compressed blocks are no pixels";
}

TEST_F(RamCacheTest, UsedBytesStayWithinTheLimitPlusOneFrame) {
    // Random frames of random sizes against a changing limit: the cache is
    // over its effective limit by at most the one frame an empty cache takes.
    std::mt19937 random(7);
    RAMCache cache(20 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 200, 0);
    uint64_t largest = 0;
    for (int32_t round = 0; round < 3000; ++round) {
        const uint64_t bytes = 100 + random() % 3000;
        largest = std::max(largest, bytes);
        const char* clip = random() % 3 == 0 ? "/shots/b.mov" : "/shots/a.mov";
        PutFrame(cache, clip, static_cast<int32_t>(random() % 200), 1.0f, bytes);
        if (round % 97 == 0) cache.SetLimit((5 + random() % 30) * kFrameBytes);
        if (round % 13 == 0) {
            cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, static_cast<int32_t>(random() % 200), 200,
                                     0);
        }
        ASSERT_LE(cache.UsedBytes(), cache.EffectiveLimit() + largest) << "round " << round;
        ASSERT_EQ(cache.UsedBytes(), SumOfBreakdown(cache)) << "round " << round;
    }
}

TEST_F(RamCacheTest, FindForRequestIgnoresPlaceholdersReachedThroughAnAlias) {
    RAMCache cache(1'000'000, nullptr);
    const FrameID row_frame("/rows/a.mov", 4, 0);
    cache.Put(row_frame, MakePlaceholder(row_frame));
    PutFrame(cache, "/rows/a.mov", 5);
    cache.SetAlias("/track_b/a.mov", "/rows/a.mov");
    EXPECT_EQ(cache.FindForRequest(FrameID("/track_b/a.mov", 4, 0)), nullptr);
    EXPECT_NE(cache.FindForRequest(FrameID("/track_b/a.mov", 5, 0)), nullptr);
    EXPECT_NE(cache.FindForRequest(row_frame), nullptr);  // the exact key answers even a placeholder
    EXPECT_EQ(cache.CountPlaceholders("/rows/a.mov", 0), 1u);
}

TEST_F(RamCacheTest, RemovalCountMovesOnlyWhenAFrameFoundBeforeMayBeGone) {
    RAMCache cache(3 * kFrameBytes, nullptr);
    struct Step {
        const char* name;
        std::function<void()> action;
        bool moves;
    };
    const Step steps[] = {
        {"a new frame arrives", [&] { PutFrame(cache, "/shots/a.mov", 0); }, false},
        {"the same frame again is dropped", [&] { PutFrame(cache, "/shots/a.mov", 0); }, false},
        {"a second frame arrives", [&] { PutFrame(cache, "/shots/a.mov", 1); }, false},
        {"a frame at another scale replaces the held one", [&] { PutFrame(cache, "/shots/a.mov", 0, 0.5f); }, true},
        {"a third frame fits", [&] { PutFrame(cache, "/shots/a.mov", 2); }, false},
        {"a fourth evicts one", [&] { PutFrame(cache, "/shots/a.mov", 3); }, true},
        {"a new alias", [&] { cache.SetAlias("/track_b/a.mov", "/shots/a.mov"); }, true},
        {"the same alias again", [&] { cache.SetAlias("/track_b/a.mov", "/shots/a.mov"); }, false},
        {"a clip erased", [&] { cache.EraseClip("/shots/a.mov"); }, true},
        {"emptied", [&] { cache.Clear(); }, true},
    };
    for (const Step& step : steps) {
        const uint64_t before = cache.RemovalCount();
        step.action();
        EXPECT_EQ(cache.RemovalCount() != before, step.moves) << step.name;
    }
}
