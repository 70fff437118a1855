/*
 * Checks how items from a tracker find their way into a playlist: paths are matched to rows,
 * tracking fields are merged, and a whole load does both on a real playlist. An item whose file
 * already has an untracked row lends that row its tracking; the others become rows of their own.
 * The last test also follows the side effects of a load, which are pending probes, the generation
 * count and the record of unsaved changes.
 */
#include "playlist/tracker_items.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/row_load_probe.h"

namespace {

PlaylistItem Item(const std::string& path, const std::string& kind, const std::string& shot) {
    PlaylistItem item;
    item.path = path;
    item.display_name = shot;
    item.version_label = "v1";
    item.x_tracking.Edit().tracker_kind = kind;
    item.x_tracking.Edit().shot_name = shot;
    item.tracker_media_id = 77;
    return item;
}

}  // namespace

TEST(TrackerItemsTest, MatchingTakesEachUntrackedRowOnce) {
    // Rows 0 and 3 share a path, row 1 is already tracked and row 2 has no media.
    const std::vector<RowMatchFacts> rows = {{"/a/x.mov", false}, {"/a/y.mov", true}, {"", false}, {"/a/x.mov", false}};
    // The first x.mov takes row 0 and the next equal path takes row 3, as a row is used once. The
    // backslash spelling is not treated as the same path, a tracked row is passed over, and an
    // empty path does not match the empty row.
    EXPECT_EQ(MatchPathsToRows(rows, {"/a/x.mov", "\\a\\x.mov", "/a/x.mov", "/a/y.mov", ""}, false),
              (std::vector<int32_t>{0, -1, 3, -1, -1}));
    EXPECT_EQ(MatchPathsToRows(rows, {"/A/X.MOV"}, false), (std::vector<int32_t>{-1}));
    // The last argument makes the comparison ignore case.
    EXPECT_EQ(MatchPathsToRows(rows, {"/A/X.MOV"}, true), (std::vector<int32_t>{0}));
}

TEST(TrackerItemsTest, MergeKeepsRowFieldsTheItemLeavesEmpty) {
    TrackingMetadata row;
    row.shot_id = "1";
    row.artist = "Ana";
    row.extra = nlohmann::json{{"a", 1}, {"b", 1}};
    TrackingMetadata item;
    item.shot_id = "2";
    item.tracker_kind = "kitsu";
    item.extra = nlohmann::json{{"b", 2}};
    const TrackingMetadata merged = MergeTrackingMetadata(row, item);
    EXPECT_EQ(merged.shot_id, "2");
    EXPECT_EQ(merged.artist, "Ana");
    EXPECT_EQ(merged.tracker_kind, "kitsu");
    // Extra data is merged key by key: the item's "b" wins and the row's "a" survives.
    EXPECT_EQ(merged.extra, nlohmann::json({{"a", 1}, {"b", 2}}));
}

TEST(TrackerItemsTest, AppendLendsTrackingToRowsOfTheSameFileAndAddsTheRest) {
    PlaylistManager playlist;
    playlist.AppendRowAsIs(PlaylistItemForPath("/show/sh010.mov"));
    PlaylistItem tracked = PlaylistItemForPath("/show/sh020.mov");
    tracked.x_tracking.Edit().tracker_kind = "flow";
    playlist.AppendRowAsIs(tracked);
    const int64_t generation = playlist.generation.load();

    const std::vector<PlaylistItem> items = {Item("/show/sh010.mov", "kitsu", "sh010"),
                                             Item("/show/sh020.mov", "kitsu", "sh020"),
                                             Item("/show/SH010.mov", "kitsu", "sh010b"), Item("", "kitsu", "sh030")};
    // The result counts the merged item too: one merge and three new rows make 4, while the
    // playlist grows from 2 rows to 5.
    EXPECT_EQ(LoadTrackerItemsIntoPlaylist(playlist, items, true), 4);
    ASSERT_EQ(playlist.size(), 5u);
    EXPECT_EQ(playlist.at(0).x_tracking->shot_name, "sh010");  // merged, no new row
    // The media id sits outside the tracking block, so the merge has to carry it over separately.
    EXPECT_EQ(playlist.at(0).tracker_media_id, 77);
    EXPECT_EQ(playlist.at(1).x_tracking->tracker_kind, "flow");  // a tracked row is never merged into
    EXPECT_EQ(playlist.at(2).path, "/show/sh020.mov");
    EXPECT_EQ(playlist.at(3).path, "/show/SH010.mov");  // another file on this system
    EXPECT_EQ(playlist.at(3).display_name, "sh010b");
    EXPECT_EQ(playlist.at(4).path, "");  // a row without media
    // The rows added for media wait for their background probe, as added files do.
    EXPECT_TRUE(PendingClipProbes().Contains("/show/sh020.mov"));
    EXPECT_TRUE(PendingClipProbes().Contains("/show/SH010.mov"));
    // The merged row was already in the list, so the load queues no probe for it.
    EXPECT_FALSE(PendingClipProbes().Contains("/show/sh010.mov"));
    EXPECT_GT(playlist.generation.load(), generation);
    // Either sign will do: the list of changes holds entries, or it held too many and only the
    // overflow flag tells.
    EXPECT_TRUE(PlaylistUnsavedChanges().list_a_overflowed || !PlaylistUnsavedChanges().list_a.empty());

    // With false the items replace the playlist, so the five rows give way to one.
    EXPECT_EQ(LoadTrackerItemsIntoPlaylist(playlist, {Item("/show/sh040.mov", "kitsu", "sh040")}, false), 1);
    ASSERT_EQ(playlist.size(), 1u);
    EXPECT_EQ(playlist.at(0).display_name, "sh040");
}
