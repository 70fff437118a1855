#include "app/preload/preload_rows.h"

#include "playlist/neighbour_prefetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace preload_rows_test {

// A plan over `count` rows (a.mov, then sequences) keeping the rows of `items`.
PublishedPrefetchPlan PlanOf(int32_t count, std::vector<PrefetchItem> items) {
    PublishedPrefetchPlan published;
    for (int32_t row = 0; row < count; ++row) {
        published.paths.push_back(row == 0 ? "/shots/a.mov" : "/shots/s" + std::to_string(row) + ".####.exr");
        published.frame_counts.push_back(10 + row);
    }
    published.plan.items = std::move(items);
    return published;
}

// Read each paused tick: a row the plan leaves out carries no copy of its
// facts, so the read costs the plan's rows, not the playlist's.
TEST(PreloadRowsOfPlan, KeptRowsCarryTheirFactsAndExcludedRowsNothing) {
    const PublishedPrefetchPlan published =
        PlanOf(6, {{0, -1, "current"}, {2, 48, "next"}, {2, 20, "previous"}, {9, 48, "past the end"}});
    const std::vector<PreloadRowFacts> rows = PreloadRowsOfPlan(published);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].path, "/shots/a.mov");
    EXPECT_TRUE(rows[0].is_movie);
    EXPECT_EQ(rows[0].frame_count, 10);
    EXPECT_EQ(rows[0].preload_frames, 0);  // the whole clip
    EXPECT_EQ(rows[2].path, "/shots/s2.####.exr");
    EXPECT_FALSE(rows[2].is_movie);
    EXPECT_EQ(rows[2].frame_count, 12);
    EXPECT_EQ(rows[2].preload_frames, 20);  // the row's last item
    for (const int row : {1, 3, 4, 5}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows[row].preload_frames, -2);
        EXPECT_TRUE(rows[row].path.empty());
        EXPECT_EQ(rows[row].frame_count, 0);
    }
}

}  // namespace preload_rows_test
