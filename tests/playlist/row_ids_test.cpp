/*
 * Builds row ids from the paths of a throwaway playlist and checks that repeated media still gets
 * distinct, repeatable ids. An id depends on the path and on how many earlier rows share it, not
 * on the row's position.
 */
#include "playlist/row_ids.h"

#include <gtest/gtest.h>

#include "playlist/playlist_manager.h"

namespace {

RowIds IdsOfPaths(const std::vector<std::string>& paths) {
    PlaylistManager playlist;
    for (const std::string& path : paths) playlist.AppendRowAsIs(PlaylistItemForPath(path));
    RowIds row_ids;
    row_ids.ids = {"stale"};  // a rebuild replaces what was there
    BuildRowIds(row_ids, playlist);
    return row_ids;
}

}  // namespace

TEST(BuildRowIds, RepeatedMediaGetsOneIdARowAndRowsWithoutAPathAreSkipped) {
    const RowIds row_ids = IdsOfPaths({"/s/a.mov", "", "/s/a.mov", "/s/b.mov", "/s/a.mov"});
    // The 64-bit FNV-1a of "/s/a.mov", "/s/a.mov#1", "/s/b.mov", "/s/a.mov#2".
    EXPECT_EQ(row_ids.ids, (std::vector<std::string>{"h-13eec96b479f169d", "", "h-27f8b6eeb7213b51",
                                                     "h-91d59e6fddd7cf2c", "h-27f8b3eeb7213638"}));
    // Ordinals count only rows with a path: the empty row 1 gets -1, so row 2 continues with 1.
    EXPECT_EQ(row_ids.ordinals, (std::vector<int32_t>{0, -1, 1, 2, 3}));
}

TEST(BuildRowIds, RemovingTheFirstOccurrenceShiftsTheOthersSuffixesAndARebuildResizes) {
    const std::vector<std::string> three = IdsOfPaths({"/s/a.mov", "/s/a.mov", "/s/a.mov"}).ids;
    EXPECT_NE(three[0], three[1]);
    EXPECT_NE(three[1], three[2]);

    // The same as removing the first of three: the remaining rows take over the first two ids, and
    // the third disappears.
    RowIds row_ids = IdsOfPaths({"/s/a.mov", "/s/a.mov"});
    EXPECT_EQ(row_ids.ids, (std::vector<std::string>{three[0], three[1]}));
    EXPECT_EQ(row_ids.ordinals, (std::vector<int32_t>{0, 1}));

    row_ids = IdsOfPaths({});
    EXPECT_TRUE(row_ids.ids.empty());
    EXPECT_TRUE(row_ids.ordinals.empty());
}
