// The row menu's model: the rows it acts on, the counted labels, the folders
// of the paths, the decision items and the automation record.
#include "playlist/row_menu_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RowsActedOn, AnUnpickedRowActsAloneAPickedOneTakesEveryPick) {
    // Row 2 is not among the picks, so the menu acts on it alone and leaves rows 1 and 3
    // untouched.
    EXPECT_EQ(RowsActedOn({1, 3}, 2, 5), (std::vector<int32_t>{2}));
    // The picks come back sorted, the repeated 1 appears once, and 9 is dropped because the list
    // has only 5 rows.
    EXPECT_EQ(RowsActedOn({4, 1, 9, 1}, 1, 5), (std::vector<int32_t>{1, 4}));
    // Row 5 is one past the end of 5 rows, so nothing is acted on even though a valid row is
    // picked.
    EXPECT_TRUE(RowsActedOn({1}, 5, 5).empty());
    EXPECT_TRUE(RowsActedOn({}, -1, 5).empty());
}

TEST(PlaylistRowMenuLabels, SingularForOneCountedOtherwise) {
    const PlaylistRowMenuTexts one = PlaylistRowMenuLabels(1, 1, 1);
    EXPECT_EQ(one.delete_label, "Delete Shot");
    EXPECT_EQ(one.folders_label, "Open Folder");
    EXPECT_EQ(one.paths_label, "Copy Path");
    EXPECT_EQ(one.approved_label, "Set Shot to Approved");
    EXPECT_EQ(one.export_label, "Export This Clip...");
    // The arguments count rows, folders and paths, in that order. Each label follows its own
    // count, and 0 takes the plural.
    const PlaylistRowMenuTexts three = PlaylistRowMenuLabels(3, 2, 0);
    EXPECT_EQ(three.delete_label, "Delete 3 Shots");
    EXPECT_EQ(three.folders_label, "Open 2 Folders");
    EXPECT_EQ(three.paths_label, "Copy 0 Paths");
    EXPECT_EQ(three.not_approved_label, "Set 3 Shots to Not Approved");
    EXPECT_EQ(three.pending_label, "Set 3 Shots to Pending");
    EXPECT_EQ(three.export_label, "Export 3 Shots...");
}

TEST(FoldersOfPaths, WindowsFoldersCompareWithoutCaseOrSlashKind) {
    EXPECT_EQ(FoldersOfPaths({"C:\\Shots\\a.mov", "c:/shots/b.mov", "C:\\Shots\\\\c.mov", "D:\\d.mov", "e.mov",
                              "/f.mov", "C:\\Other\\g.mov"},
                             true),
              (std::vector<std::string>{"C:\\Shots", "D:\\", "/", "C:\\Other"}));
    // Case now separates B from b. In the third path the last slash comes before b\z.exr, so its
    // folder is /a.
    EXPECT_EQ(FoldersOfPaths({"/a/B/x.exr", "/a/b/y.exr", "/a/b\\z.exr"}, false),
              (std::vector<std::string>{"/a/B", "/a/b", "/a"}))
        << "without the flag a backslash is a name byte";
}

TEST(PlanPlaylistRowMenu, CountsTargetsPathsAndFoldersAndBuildsTheCompareTexts) {
    PlaylistRowMenuInputs inputs;
    inputs.row = 1;
    inputs.row_paths = {"/s/a.mov", "/s/b.mov", "", "/t/c.mov"};
    // Row 2 is picked but has no path. It still counts as a target, while only two paths are left
    // to copy, in the folders /s and /t.
    inputs.picked_rows = {1, 2, 3};
    inputs.compare_selection_rows = 2;
    inputs.previous_version_on_b_label = "Alt+Down";
    inputs.next_version_on_b_label = "Alt+Up";
    const PlaylistRowMenuPlan plan = PlanPlaylistRowMenu(inputs);
    EXPECT_EQ(plan.target_rows, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(plan.target_paths, (std::vector<std::string>{"/s/b.mov", "/t/c.mov"}));
    EXPECT_EQ(plan.model.target_rows, 3);
    EXPECT_EQ(plan.model.paths, 2);
    EXPECT_EQ(plan.model.folders, 2);
    EXPECT_TRUE(plan.model.row_has_media);
    EXPECT_TRUE(plan.model.compare_selection_possible);
    EXPECT_EQ(plan.model.compare_selection_count_text, "2 shots");
    EXPECT_EQ(plan.model.compare_selection_tooltip,
              "The first on B; Alt+Down puts the shot below on B, Alt+Up the shot above, at the same frame.\n"
              "B's versions are then chosen in the Version Board.");
    EXPECT_EQ(plan.model.labels.delete_label, "Delete 3 Shots");

    // The right-clicked row is no longer among the picks, so the plan narrows to it. It has no
    // media, and no comparison is offered even though compare_selection_rows still says 2.
    inputs.row = 2;
    inputs.picked_rows = {0};
    const PlaylistRowMenuPlan alone = PlanPlaylistRowMenu(inputs);
    EXPECT_EQ(alone.target_rows, (std::vector<int32_t>{2}));
    EXPECT_FALSE(alone.model.row_has_media);
    EXPECT_EQ(alone.model.paths, 0);
    EXPECT_FALSE(alone.model.compare_selection_possible);
    EXPECT_TRUE(alone.model.compare_selection_tooltip.empty());
    // The empty path is skipped without leaving a blank line, and no newline follows the last
    // path.
    EXPECT_EQ(PathsForClipboard({"/a", "", "/b"}), "/a\n/b");
}

TEST(SetDecisionOfRows, SharesOnlyChangedRowsAndEmptiesDecidedBy) {
    testsupport::TempDir temp;
    testsupport::ScopedEnv appdata{"APPDATA", temp.Path().string()};
    PlaylistManager playlist;
    playlist.autosave_thread_on = 1;
    // This record is shared by the whole process, so it is cleared before the test reads its dirty
    // flag.
    PlaylistUnsavedChanges() = UnsavedChanges{};
    // Row 0 starts with status 1 and row 1 with 0, so setting 1 below changes only the second.
    for (int32_t status : {1, 0}) {
        PlaylistItem row = PlaylistItemForPath("/s/" + std::to_string(status) + ".mov");
        row.status = status;
        row.decided_by_name = "Ana";
        playlist.AppendRowAsIs(row);
    }
    // Row 0 already has the status and row 7 does not exist, so neither is reported as changed.
    // Sharing unchanged rows would send needless updates.
    EXPECT_EQ(SetDecisionOfRows(playlist, {0, 1, 7}, 1), (std::vector<int32_t>{1}));
    EXPECT_EQ(playlist.at(1).status, 1);
    EXPECT_TRUE(playlist.at(0).decided_by_name.empty()) << "a row that kept its status loses only the decided-by";
    EXPECT_EQ(PlaylistUnsavedChanges().dirty, 1);
    // A decision of 3 is not applied: no row is reported, although row 0 holds another status.
    EXPECT_TRUE(SetDecisionOfRows(playlist, {0}, 3).empty());
    EXPECT_EQ(DecisionOfRowMenuAction(kRowMenuSetNotApproved), 2);
    // Actions that set no decision map to -1, which keeps them apart from every real status, 0
    // included.
    EXPECT_EQ(DecisionOfRowMenuAction(kRowMenuDeleteRow), -1);
}

TEST(PlaylistRowMenuStatusJson, ShowsTheMenuOnlyWhileFresh) {
    PlaylistRowMenuRecord record;
    record.row = 4;
    // The menu was last recorded in frame 10. It is still reported one frame later, in 11, and
    // gives null from 12, so automation never reads a menu that has closed.
    record.frame = 10;
    record.entries.push_back({"Compare as B", ItemRect{1, 2, 3, 4, true}});
    // A default rectangle stands for an entry without a place on screen and becomes null, not four
    // zeros.
    record.entries.push_back({"Clear Playlist", ItemRect{}});
    const nlohmann::json shown = PlaylistRowMenuStatusJson(record, 11);
    EXPECT_EQ(shown, nlohmann::json::parse(R"({"row":4,"entries":[{"words":"Compare as B","rect":[1.0,2.0,3.0,4.0]},
                                                 {"words":"Clear Playlist","rect":null}]})"));
    EXPECT_TRUE(PlaylistRowMenuStatusJson(record, 12).is_null());
    EXPECT_TRUE(PlaylistRowMenuStatusJson(PlaylistRowMenuRecord{}, 0).is_null());
}

}  // namespace
