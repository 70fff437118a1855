/*
 * Fills the tables that other parts read about clips, proxy tiers by clip key and cached frame
 * counts by path, and checks what each publish leaves in them. The fixture holds one playlist, one
 * cache and the output tables; a test adds rows and frames, calls a publish function and reads the
 * tables back. Tables outlive a single call, so a second publish in the same test shows whether
 * old entries go away. Track B is counted apart from the rows, into its own atomic figure.
 */
#include "app/shared_state/cache_tables.h"

#include "media/cache/ram_cache.h"
#include "model/path_int_map.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 64 MiB, far above the 16 bytes each test frame declares, so no frame has to make room for
// another and the counts stay exact.
constexpr uint64_t kTableCacheLimit = 64ull << 20;

// A 2 × 2 picture at 4 bytes a pixel is 16 bytes, so byte_size agrees with the pixel buffer. The
// frame is marked filled and ready, as a finished decode would be.
FrameDataPtr TinyFrame(const std::string& path, int32_t frame, int32_t layer = 0) {
    FrameDataPtr data = MakeFrameData();
    data->id = FrameID(path, frame, layer);
    data->width = 2;
    data->height = 2;
    data->pixels = std::make_shared<std::vector<uint8_t>>(16, 0);
    data->byte_size = 16;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

struct CacheTablesFixture : ::testing::Test {
    PlaylistManager playlist;
    RAMCache cache{kTableCacheLimit, nullptr};
    PathIntMap tiers;
    ClipProxyTierPublication published;
    CachedFrameCountTable counts;
    // Starts at -1, a value no count can have, so a later 0 proves that the publish wrote it.
    std::atomic<int32_t> resident{-1};

    void AddRow(const std::string& path, int32_t proxy_tier) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.proxy_idx = proxy_tier;
        playlist.AppendRowAsIs(row);
    }
    // Stores frames first to first + count - 1; a first of 10 and a count of 4 give frames 10 to
    // 13.
    void Cache(const std::string& path, int32_t first, int32_t count, int32_t layer = 0) {
        for (int32_t frame = first; frame < first + count; ++frame)
            cache.Put(FrameID(path, frame, layer), TinyFrame(path, frame, layer));
    }
    // Gives -1 for a key that isn't in the table, which keeps a missing clip apart from one whose
    // tier is 0.
    int32_t TierOf(const std::string& key) const {
        int32_t tier = -1;
        return tiers.Find(key, tier) ? tier : -1;
    }
};

TEST_F(CacheTablesFixture, ProxyTiersFollowThePlaylistAndDropClipsThatLeftIt) {
    AddRow("/shots/a.mov", 1);
    AddRow("C:/shots/b.mov", 2);
    AddRow("C:/shots/b.mov", 3);  // the same clip key: the later row wins
    PublishClipProxyTiers(playlist, tiers, published);
    EXPECT_EQ(TierOf("/shots/a.mov"), 1);
    EXPECT_EQ(TierOf("C:/shots/b.mov"), 3);

    // The same tables are published into again, so the first clip must be removed from them, not
    // just left without an update.
    playlist.clear();
    AddRow("C:/shots/b.mov", 0);
    PublishClipProxyTiers(playlist, tiers, published);
    EXPECT_EQ(TierOf("/shots/a.mov"), -1);
    EXPECT_EQ(TierOf("C:/shots/b.mov"), 0);
}

TEST_F(CacheTablesFixture, CachedFrameCountsCountLayerZeroOfEveryRowAndOfTrackB) {
    AddRow("/shots/a.mov", 4);
    AddRow("/shots/empty.mov", 4);
    Cache("/shots/a.mov", 0, 5);
    Cache("/shots/a.mov", 0, 3, 1);  // other layers are not counted
    Cache("seq_b_/shots/b/b.0001.exr", 0, 7);

    PublishCachedFrameCounts(playlist, cache, "seq_b_/shots/b/b.0001.exr", counts, resident);
    const ClipCountMap published_counts = counts.Copy();
    // Two entries for two rows: a row with nothing cached keeps an entry of 0, and track B's seven
    // frames add no entry.
    EXPECT_EQ(published_counts.size(), 2u);
    EXPECT_EQ(counts.CountOf("/shots/a.mov"), 5);
    EXPECT_EQ(counts.CountOf("/shots/empty.mov"), 0);
    EXPECT_EQ(resident.load(), 7);

    // No rows and no B: both figures empty again.
    playlist.clear();
    PublishCachedFrameCounts(playlist, cache, "", counts, resident);
    EXPECT_TRUE(counts.Copy().empty());
    EXPECT_EQ(resident.load(), 0);
}

TEST_F(CacheTablesFixture, EmptyPlaylistStillCountsTrackB) {
    Cache("/shots/b.mov", 10, 4);
    PublishCachedFrameCounts(playlist, cache, "/shots/b.mov", counts, resident);
    EXPECT_TRUE(counts.Copy().empty());
    EXPECT_EQ(resident.load(), 4);
}

TEST(CountCachedFramesOfPaths, KeysByThePathAsGivenAndClearsTheOutput) {
    RAMCache cache{kTableCacheLimit, nullptr};
    for (int32_t frame = 0; frame < 3; ++frame)
        cache.Put(FrameID("C:/x/clip.mov", frame, 0), TinyFrame("C:/x/clip.mov", frame));
    // The stale entry must be gone afterwards, while the path with no cached frames is still
    // listed with 0.
    ClipCountMap out{{"stale", 9}};
    CountCachedFramesOfPaths(out, {"C:/x/clip.mov", "/nowhere.mov"}, cache);
    EXPECT_EQ(out, (ClipCountMap{{"C:/x/clip.mov", 3}, {"/nowhere.mov", 0}}));
}

}  // namespace
