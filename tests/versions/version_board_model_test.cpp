// What the Version Board shows: the sequence it picks, the order of its shot
// columns and department rows, each cell's version and state, and the
// "media-request" sent once for a version that is not here.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "versions/pending_version_requests.h"
#include "versions/pipeline_version_request.h"
#include "versions/version_board_model.h"
#include "versions/version_matrix.h"

namespace version_board_model_test {

// A version matrix, the playlist's paths and the table of pending requests are combined into a
// board view, and the same tables decide whether a request for absent media is sent to the
// pipeline. The view tests build local tables. Two of the request tests use the shared matrix and
// request table, which are guarded by VersionMatrixMutex; they fill them first and leave them
// empty for whatever runs next. RequestVersionsFromPipeline is called with that mutex released,
// ClearVersionMatrixAndRequests with it held.
MatchedShot Version(const std::string& name, const std::string& path, bool available = true,
                    const std::string& id = "") {
    MatchedShot version;
    version.name = name;
    version.version_id = id;
    version.available = available;
    version.item.path = path;
    return version;
}

VersionMatrix TwoSequences() {
    VersionMatrix matrix;
    auto& a = matrix.sequences["A"].shots;
    a["010"].departments["comp"].versions = {Version("v1", "/a/010_comp_v1.mov")};
    // v2 is the one version that is not available and has an id. It is made the active version of
    // its cell, so the cell has to show its state instead of falling back to v1.
    a["020"].departments["anim"].versions = {Version("v1", "/a/020_anim_v1.mov"), Version("v2", "", false, "id-v2")};
    a["020"].departments["anim"].active_version = 1;
    a["030"].departments["comp"].versions = {Version("v9", "/a/030_comp_v9.mov")};
    a["030"].departments["comp"].active_version = 7;  // past the end: the first version shows
    matrix.sequences["B"].shots["900"].departments["fx"].versions = {Version("v3", "/b/900_fx_v3.mov")};
    return matrix;
}

TEST(VersionBoardView, ShotsOfPlaylistRowsLeadAndEveryCellShowsItsActiveVersion) {
    const VersionMatrix matrix = TwoSequences();
    PendingMediaRequests pending;
    // Row 0 belongs to no shot, row 1 to shot 030 and row 2 to shot 010. Those two lead in row
    // order, and 020 follows because its active version is on no row.
    const std::vector<std::string> rows = {"/other.mov", "/a/030_comp_v9.mov", "/a/010_comp_v1.mov"};
    const VersionBoardView view = BuildVersionBoardView(matrix, pending, rows, 1);
    EXPECT_EQ(view.sequence, "A");
    EXPECT_EQ(view.shots, (std::vector<std::string>{"030", "010", "020"}));
    // Departments follow the ordered shots: comp comes first through shot 030, although anim sorts
    // before it.
    EXPECT_EQ(view.departments, (std::vector<std::string>{"comp", "anim"}));
    // Cells run department by department, so the index is department times number of shots plus
    // shot. Anim of shot 020 is 1 * 3 + 2 = 5.
    ASSERT_EQ(view.cells.size(), 6u);
    const VersionBoardCell& comp_030 = view.cells[0];
    EXPECT_TRUE(comp_030.present);
    // The matrix holds 7 for this cell, which has a single version, so the view corrects it to 0.
    EXPECT_EQ(comp_030.active, 0);
    // The last argument, 1, is the row on screen, and this cell's path is on that row. Shot 010 is
    // on row 2 and so is not current.
    EXPECT_TRUE(comp_030.current);
    EXPECT_EQ(comp_030.row, 1);
    EXPECT_EQ(view.cells[1].row, 2);
    EXPECT_FALSE(view.cells[1].current);
    EXPECT_FALSE(view.cells[2].present);  // shot 020 has no comp
    const VersionBoardCell& anim_020 = view.cells[5];
    EXPECT_EQ(anim_020.label, "v2 (not here)");
    EXPECT_EQ(anim_020.placeholder, "Not here");
    EXPECT_EQ(anim_020.row, -1);

    // Only the request table changes here. The view must be built again to show it, and the
    // pending state then takes the place of "not here".
    RecordMediaRequest(pending, "id-v2", 0, 0.0, "");
    const VersionBoardView asked = BuildVersionBoardView(matrix, pending, rows, 1);
    EXPECT_EQ(asked.cells[5].label, "v2 (downloading)");
    EXPECT_EQ(asked.cells[5].placeholder, "Downloading...");
}

// A path that two shots play places the first of them by that row; a path
// on two rows names the first. Checked on a long list as well, which the
// board looks up every frame.
TEST(VersionBoardView, APathOfTwoShotsOrTwoRowsCountsForTheFirst) {
    VersionMatrix matrix = TwoSequences();
    auto& a = matrix.sequences["A"].shots;
    // Shot 040 plays the same file as 010. Row 1 places only 010, so 040 sorts after 030 with the
    // shots that have no row, yet its cell still names row 1 as the place of its file.
    a["040"].departments["comp"].versions = {Version("v1", "/a/010_comp_v1.mov")};
    PendingMediaRequests pending;
    const std::vector<std::string> rows = {"/a/020_anim_v1.mov", "/a/010_comp_v1.mov", "/a/010_comp_v1.mov"};
    const VersionBoardView view = BuildVersionBoardView(matrix, pending, rows, 1);
    EXPECT_EQ(view.shots, (std::vector<std::string>{"020", "010", "030", "040"}));
    EXPECT_EQ(view.departments, (std::vector<std::string>{"anim", "comp"}));
    // With four shots, comp is the second department, so shot 010 is at 1 * 4 + 1 = 5 and shot 040
    // at 1 * 4 + 3 = 7. The path is on rows 1 and 2, and the first is reported.
    EXPECT_EQ(view.cells[5].row, 1);  // comp of 010
    EXPECT_EQ(view.cells[7].row, 1);  // comp of 040, the same path

    VersionMatrix long_list;
    std::vector<std::string> paths;
    // The rows run from shot 1999 down to 1000, against the order of the keys, so the result shows
    // that row order decides. With a single department the cell index equals the row index.
    for (int i = 999; i >= 0; --i) {
        const std::string shot = std::to_string(1000 + i);
        paths.push_back("/long/" + shot + ".mov");
        long_list.sequences["L"].shots[shot].departments["comp"].versions = {Version("v1", paths.back())};
    }
    const VersionBoardView board = BuildVersionBoardView(long_list, pending, paths, 0);
    ASSERT_EQ(board.shots.size(), 1000u);
    EXPECT_EQ(board.shots.front(), "1999");
    EXPECT_EQ(board.shots.back(), "1000");
    EXPECT_EQ(board.cells[500].row, 500);
    EXPECT_TRUE(board.cells[0].current);
}

TEST(VersionBoardView, TheSequenceOfTheRowOnScreenIsShownElseTheFirst) {
    VersionMatrix matrix = TwoSequences();
    PendingMediaRequests pending;
    EXPECT_EQ(BuildVersionBoardView(matrix, pending, {"/b/900_fx_v3.mov"}, 0).sequence, "B");
    // With no row on screen the playlist has no say, even though its only path belongs to B.
    EXPECT_EQ(BuildVersionBoardView(matrix, pending, {"/b/900_fx_v3.mov"}, -1).sequence, "A");
    matrix.sequences[""].shots["x"];
    EXPECT_EQ(BuildVersionBoardView(matrix, pending, {}, -1).message, "No version board sequence loaded.");
    EXPECT_EQ(BuildVersionBoardView(VersionMatrix{}, pending, {}, -1).message,
              "No version board data loaded. Drop sequence files or use IPC 'build-matrix'.");
}

TEST(VersionBoardView, LabelsAndPickActions) {
    // The second argument says whether the version is here and the third whether it is requested.
    // A pending request wins, so even a version that is here is shown as downloading.
    EXPECT_EQ(VersionLabelWithState("v1", true, true), "v1 (downloading)");
    EXPECT_EQ(VersionLabelWithState("v1", true, false), "v1");
    EXPECT_EQ(VersionLabelWithState("v1", false, false), "v1 (not here)");
    EXPECT_EQ(VersionPickAction(true, true, true), 0);
    EXPECT_EQ(VersionPickAction(false, true, false), 2);
    EXPECT_EQ(VersionPickAction(true, false, false), 2);
    EXPECT_EQ(VersionPickAction(false, false, false), 1);
}

TEST(PipelineVersionRequest, TheEventGoesOnceUntilTheRequestIsAnswered) {
    {
        std::lock_guard lock(VersionMatrixMutex());
        TheVersionMatrix() = TwoSequences();
        ThePendingMediaRequests().requests.clear();
    }
    std::vector<std::string> sent;
    const auto send = [&sent](const std::string& line) { sent.push_back(line); };
    // An id that no version in the matrix has is refused, and nothing is sent for it.
    EXPECT_FALSE(RequestVersionsFromPipeline("unknown", 0, 1.0, send));
    EXPECT_TRUE(RequestVersionsFromPipeline("id-v2", 0, 1.0, send));
    // The repeat succeeds without a second event, but it moves the pending request to track 1. The
    // event already sent still names track A, from the first call.
    EXPECT_TRUE(RequestVersionsFromPipeline("id-v2", 1, 2.0, send));
    ASSERT_EQ(sent.size(), 1u);
    // Both sides are parsed, so the order of the keys and the spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(sent[0]),
              nlohmann::json::parse(R"({"event":"media-request","sequence":"A","shot":"020","department":"anim",
                                        "version":"v2","version_id":"id-v2","track":"A","x_tracking":{}})"));
    std::lock_guard lock(VersionMatrixMutex());
    EXPECT_EQ(ThePendingMediaRequests().requests.at("id-v2").track, 1);
    TheVersionMatrix() = VersionMatrix{};
    ThePendingMediaRequests().requests.clear();
}

TEST(PipelineVersionRequest, ClearingThePlaylistForgetsVersionsAndRequests) {
    std::lock_guard lock(VersionMatrixMutex());
    TheVersionMatrix() = TwoSequences();
    ThePendingMediaRequests().requests.clear();
    RecordMediaRequest(ThePendingMediaRequests(), "id-v2", 0, 0.0, "");
    const uint64_t generation = VersionMatrixGeneration().load();
    const int64_t changes = ThePendingMediaRequests().changes;
    ClearVersionMatrixAndRequests();
    EXPECT_TRUE(TheVersionMatrix().sequences.empty());
    EXPECT_TRUE(ThePendingMediaRequests().requests.empty());
    EXPECT_EQ(VersionMatrixGeneration().load(), generation + 1);
    EXPECT_EQ(ThePendingMediaRequests().changes, changes + 1);
    // Nothing is pending any more, so this second clear must leave the request counter where it
    // is.
    ClearVersionMatrixAndRequests();
    EXPECT_EQ(ThePendingMediaRequests().changes, changes + 1) << "an empty table does not change";
}

TEST(PipelineVersionRequest, RequestsExpireAfterAnHour) {
    PendingMediaRequests pending;
    RecordMediaRequest(pending, "old", 0, 100.0, "");
    RecordMediaRequest(pending, "new", 0, 3000.0, "");
    const uint64_t changes = pending.changes;
    // "old" is now exactly 3600 seconds old and stays; a request goes only once it is older than
    // that. At 3700.5 it is dropped, while "new" is 700.5 seconds old. The counter moves only when
    // something is dropped.
    pending.DropExpired(3700.0);
    EXPECT_EQ(pending.changes, changes);
    pending.DropExpired(3700.5);
    EXPECT_FALSE(pending.Contains("old"));
    EXPECT_TRUE(pending.Contains("new"));
    EXPECT_EQ(pending.changes, changes + 1);
}

}  // namespace version_board_model_test
