/*
 * Checks three questions asked about the clip on track B: its bytes in RAM, the keys that name its
 * source, and its proxy scale. The first goes through a counting cache, while the source keys are
 * read from the shared TrackMovies and TrackClipFiles state, which the test sets up and then
 * empties again.
 */
#include "playback/track_b_queries.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/track_movie_state.h"
#include "model/ram_cache_queries.h"
#include "playback/clip_file_list.h"

namespace {

// Answers bytes from a table and counts the walks.
class CountingCache : public RamCacheQueries {
public:
    std::map<std::string, uint64_t> bytes;
    // Mutable because BytesOfClip is const, yet has to count its calls.
    mutable int walks = 0;

    std::optional<std::string> AliasTarget(const std::string&) const override { return std::nullopt; }
    std::vector<int32_t> CachedFrameList(const std::string&, int32_t) const override { return {}; }
    int64_t SharedFrameCount(const std::string&, int32_t) const override { return 0; }
    uint64_t BytesOfClip(const std::string& key) const override {
        ++walks;
        const auto found = bytes.find(key);
        return found == bytes.end() ? 0 : found->second;
    }
};

// The figure is kept process-wide, so the cases run in one order.
TEST(TrackBRamBytes, NothingWithoutAComparedClipOfItsOwnAndAtMostOneWalkInAQuarterSecond) {
    CountingCache cache;
    cache.bytes = {{"/b.mov", 900}, {"/a.mov", 50}};
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", false, 0.0}), 0u) << "compare off";
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "", true, 0.0}), 0u) << "no clip on B";
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/a.mov", true, 0.0}), 0u) << "B shows A's clip";
    // All three refusals must be decided before the cache is asked, although "/b.mov" has 900
    // bytes to report.
    EXPECT_EQ(cache.walks, 0);

    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", true, 10.0}), 900u) << "the first call walks";
    cache.bytes["/b.mov"] = 1200;
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", true, 10.25}), 900u) << "not yet past 0.25 s";
    EXPECT_EQ(cache.walks, 1);
    // 0.3 s after the walk at 10.0 the kept figure is too old, so the changed table is read.
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", true, 10.3}), 1200u);
    EXPECT_EQ(cache.walks, 2);
}

TEST(TrackBSourceKeys, NameTheMovieOrTheSequenceOnB) {
    // Both start as "stale" to show that the call writes each output, also when its answer is
    // empty.
    std::string movie = "stale", sequence = "stale";
    TrackMovies().SetMovie(1, true, "/shots/b/plate.mov");
    TrackClipFiles(1).Assign({});
    TrackBSourceKeys(movie, sequence);
    EXPECT_EQ(movie, "/shots/b/plate.mov");
    EXPECT_EQ(sequence, "");

    TrackMovies().SetMovie(1, false, "");
    TrackClipFiles(1).Assign({"/shots/b/f.0001.exr", "/shots/b/f.0002.exr"});
    TrackBSourceKeys(movie, sequence);
    EXPECT_EQ(movie, "");
    // A sequence is named by its first file, not by a pattern or its folder.
    EXPECT_EQ(sequence, "/shots/b/f.0001.exr");
    // The list outlives this test, so it is emptied for whatever runs next in the process.
    TrackClipFiles(1).Assign({});
}

TEST(TrackProxyScale, AStillOrSequenceTakesThePlayersScale) {
    // Starts at 0 so that the 0.5 can only have been written by the call.
    float scale = 0.0f;
    EXPECT_TRUE(TrackProxyScale("/shots/b/f.0001.exr", false, 0.5f, scale));
    EXPECT_FLOAT_EQ(scale, 0.5f);
}

}  // namespace
