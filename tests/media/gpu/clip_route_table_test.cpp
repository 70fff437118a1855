// The per-clip route records: a track's own film keeps its record against a
// fill's decoder, an unchanged record only moves up, and the 65th clip
// pushes out the one least recently touched.
#include <gtest/gtest.h>

#include "media/gpu/clip_route_table.h"

namespace {

struct Route {
    std::string words;
    bool operator==(const Route&) const = default;
};

TEST(ClipRouteTable, StickyRecordsAndTheLeastRecentlyTouchedClipLeaving) {
    ClipRouteTable<Route> table;
    table.Write("a.mov", {"vaapi"}, true);
    table.Write("a.mov", {"the graphics card's decoders are all in use"}, false);
    EXPECT_EQ(table.Find("a.mov")->words, "vaapi") << "a thumbnail decoder does not overwrite the track's film";
    table.Write("a.mov", {"cpu"}, true);
    EXPECT_EQ(table.Find("a.mov")->words, "cpu");

    for (int i = 0; i < 63; ++i) table.Write("clip" + std::to_string(i), {"cpu"});
    EXPECT_EQ(table.Size(), 64u);
    table.Write("clip0", {"cpu"});  // unchanged: moves up only
    table.Write("a.mov", {"cpu"}, true);
    table.Write("new.mov", {"cpu"});
    EXPECT_EQ(table.Size(), 64u);
    EXPECT_FALSE(table.Find("clip1").has_value()) << "the least recently touched leaves";
    EXPECT_TRUE(table.Find("clip0").has_value());
    EXPECT_TRUE(table.Find("a.mov").has_value());
    table.Clear();
    EXPECT_FALSE(table.Find("a.mov").has_value());
}

}  // namespace
