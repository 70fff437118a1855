/*
 * Calls TrackBRamBytes with a cache whose answers come from a table and whose walk counter tells a
 * fresh reading from a remembered one. The time is the last field of each request, so the quarter
 * second passes without any sleeping.
 */
#include "playback/track_b/track_b_queries.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ram_cache_queries.h"

namespace {

// Answers bytes from a table and counts the walks.
class CountingCache : public RamCacheQueries {
public:
    std::map<std::string, uint64_t> bytes;
    mutable int walks = 0;

    std::optional<std::string> AliasTarget(const std::string&) const override { return std::nullopt; }
    std::vector<int32_t> CachedFrameList(const std::string&, int32_t) const override { return {}; }
    int64_t SharedFrameCount(const std::string&, int32_t) const override { return 0; }
    uint64_t BytesOfClip(const std::string& key) const override {
        ++walks;
        const auto found = bytes.find(key);
        // An unknown key gives 0, the same figure as a refused request, so the refusals below are
        // also checked by the walk count.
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
    EXPECT_EQ(cache.walks, 0);

    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", true, 10.0}), 900u) << "the first call walks";
    cache.bytes["/b.mov"] = 1200;
    // 10.25 - 10.0 is exactly 0.25 in binary, so this hits the limit itself: the table already
    // says 1200, yet the kept 900 comes back without a walk.
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", true, 10.25}), 900u) << "not yet past 0.25 s";
    EXPECT_EQ(cache.walks, 1);
    EXPECT_EQ(TrackBRamBytes({&cache, "/a.mov", "/b.mov", true, 10.3}), 1200u);
    EXPECT_EQ(cache.walks, 2);
}

}  // namespace
