/*
 * Tests row picking from plain functions up to the state the whole process shares. ApplyRowClick
 * and the reader functions work on row numbers, while RowPickState keeps media paths and turns
 * them into rows against the path list passed to it, so a pick follows its media when rows move.
 * The last fixture runs the same rules over the one playlist, with hooks that record shared
 * decisions and say whether this seat follows a driver. Its tests depend on the current row as
 * well as on the clicks, because a click with nothing picked may start from that row.
 */
#include "playlist/row_picks.h"

#include <gtest/gtest.h>

#include <mutex>

#include "foundation/main_loop_wake.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

namespace {

using Rows = std::vector<int32_t>;

VisibleRows Showing(std::initializer_list<int32_t> rows) {
    VisibleRows visible;
    for (int32_t row : rows) visible.Show(row);
    return visible;
}

TEST(VisibleRows, KeepsOneBitPerRowAcrossWords) {
    const VisibleRows visible = Showing({0, 31, 32, 70});
    EXPECT_EQ(visible.words().size(), 3u);
    // Row 0 is bit 0 and row 31 is bit 31 of the first word, which gives 0x80000001. Row 32 opens
    // the second word, and row 70 needs a third because 70 / 32 is 2.
    EXPECT_EQ(visible.words()[0], 0x80000001u);
    for (int32_t row : {0, 31, 32, 70}) EXPECT_TRUE(visible.Shows(row)) << row;
    // Row -1 and row 500, far past the last word, must read as hidden instead of indexing outside
    // the words.
    for (int32_t row : {-1, 1, 33, 69, 71, 500}) EXPECT_FALSE(visible.Shows(row)) << row;
    EXPECT_TRUE(VisibleRows::AllOf(40).Shows(39));
    EXPECT_FALSE(VisibleRows::AllOf(40).Shows(40));
}

TEST(ApplyRowClick, FollowsTheClickRules) {
    struct Case {
        const char* name;
        PlaylistPicks base;
        int32_t row;
        VisibleRows visible;
        bool ctrl;
        bool shift;
        Rows rows;
        int32_t anchor;
    };
    const VisibleRows all = VisibleRows::AllOf(8);
    // Fields are the name, the picked rows and anchor before the click, the clicked row, the
    // visible rows, ctrl, shift, then the expected rows and anchor. A shift range keeps its old
    // anchor, so the next shift click pivots on the same row. Plain and ctrl clicks move the
    // anchor to the clicked row, even when ctrl has just removed that row.
    const Case cases[] = {
        {"plain click picks the row alone", {{1, 2}, 1}, 5, all, false, false, {5}, 5},
        {"ctrl adds an unpicked row", {{1}, 1}, 4, all, true, false, {1, 4}, 4},
        {"ctrl removes a picked row", {{1, 4}, 1}, 4, all, true, false, {1}, 4},
        {"shift replaces with the range", {{0, 7}, 2}, 5, all, false, true, {2, 3, 4, 5}, 2},
        {"shift range runs backwards too", {{}, 5}, 2, all, false, true, {2, 3, 4, 5}, 5},
        {"ctrl shift adds the range", {{0, 7}, 2}, 4, all, true, true, {0, 2, 3, 4, 7}, 2},
        {"shift skips hidden rows", {{}, 1}, 6, Showing({1, 2, 4, 6}), false, true, {1, 2, 4, 6}, 1},
        {"shift without anchor is a plain click", {{3}, -1}, 6, all, false, true, {6}, 6},
        {"shift with anchor outside is a plain click", {{3}, 12}, 6, all, false, true, {6}, 6},
        {"ctrl shift without anchor toggles", {{3}, -1}, 6, all, true, true, {3, 6}, 6},
        {"hidden row changes nothing", {{3}, 3}, 6, Showing({3}), false, false, {3}, 3},
        {"row past the end changes nothing", {{3}, 3}, 8, all, false, false, {3}, 3},
        {"negative row changes nothing", {{3}, 3}, -1, all, false, false, {3}, 3},
        {"base rows outside are dropped", {{-2, 3, 9}, 3}, 5, all, true, false, {3, 5}, 5},
    };
    for (const Case& c : cases) {
        // With a row count of 8, row 8 is the first one outside. Base picks are held to the same
        // range, so {-2, 3, 9} shrinks to {3} before row 5 is added.
        const PlaylistPicks result = ApplyRowClick(c.base, c.row, 8, c.visible, c.ctrl, c.shift);
        EXPECT_EQ(result.rows, c.rows) << c.name;
        EXPECT_EQ(result.anchor_row, c.anchor) << c.name;
    }
}

TEST(PickedRows, ReadersTurnPathsIntoRows) {
    const std::vector<std::string> row_paths = {"/a.mov", "", "/b.mov", "/a.mov", "/c.mov"};
    // "/a.mov" matches rows 0 and 3. The empty path does not match the empty row 1, and a path
    // that no row has is ignored.
    EXPECT_EQ(RowIndexesOfPaths({"/a.mov", "", "/gone.mov"}, row_paths), (Rows{0, 3}));
    EXPECT_EQ(RowIndexesOfPaths({}, row_paths), Rows{});

    // Picks come back sorted, without duplicates and cut to the row count: {4, 9, 2, 4} over 5
    // rows gives {2, 4}. If nothing valid is left, current row 1 stands in, and a current row of
    // -1 or 5 is itself outside, so the result is empty.
    EXPECT_EQ(PickedRowsOrCurrent({{4, 9, 2, 4}, -1}, 1, 5), (Rows{2, 4}));
    EXPECT_EQ(PickedRowsOrCurrent({{9}, -1}, 1, 5), Rows{1});
    EXPECT_EQ(PickedRowsOrCurrent({}, -1, 5), Rows{});
    EXPECT_EQ(PickedRowsOrCurrent({}, 5, 5), Rows{});

    // Picks count here from two different valid rows upwards. {3, 3, 8} over 5 rows comes down to
    // row 3 alone, so current row 0 is the target instead. A lone pick is not used even when there
    // is no current row.
    EXPECT_EQ(BulkTargetRows({3, 1, 3}, 0, 5), (Rows{1, 3}));
    EXPECT_EQ(BulkTargetRows({3, 3, 8}, 0, 5), Rows{0});
    EXPECT_EQ(BulkTargetRows({3}, -1, 5), Rows{});
}

TEST(RowPassesFilters, TestsTextThenStatus) {
    struct Case {
        const char* shot;
        const char* path;
        int32_t status;
        const char* filter;
        int32_t status_filter;
        bool passes;
    };
    // Status filter 1 wants status 0, 2 wants status 2 and 3 wants status 1, so filter and status
    // numbers are not interchangeable. Filter 0 and unknown values such as 7 or -1 let the row
    // through. Text and status must both pass: the last case matches "comp" but fails on status.
    const Case cases[] = {
        {"SH010", "/p/comp.mov", 2, "", 0, true},
        {"SH010", "/p/comp.mov", 2, "sh01", 0, true},  // shot name, lower-cased
        {"SH010", "/P/Comp.MOV", 2, "comp", 0, true},  // path, lower-cased
        {"SH010", "/p/comp.mov", 2, "anim", 0, false},
        {"SH010", "/p/comp.mov", 2, "SH01", 0, false},  // the caller lowers the filter
        {"", "", 0, "", 1, true},
        {"", "", 1, "", 1, false},
        {"", "", 2, "", 2, true},
        {"", "", 1, "", 2, false},
        {"", "", 1, "", 3, true},
        {"", "", 2, "", 3, false},
        {"", "", 2, "", 7, true},
        {"", "", 2, "", -1, true},
        {"SH010", "/p/comp.mov", 1, "comp", 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowPassesFilters(c.shot, c.path, c.status, c.filter, c.status_filter), c.passes)
            << c.shot << " " << c.path << " '" << c.filter << "' " << c.status_filter << " " << c.status;
    }
}

TEST(IndicesOfNonEmpty, NumbersRowsWithTextAndPlacesOne) {
    const std::vector<std::string> texts = {"a", "", "b", "", "c"};
    // Starts at a value that none of the calls should give, so the checks prove the position is
    // written, also when the row is not found.
    int64_t position = 99;
    // Rows 0, 2 and 4 have text, so row 4 is the third of them, at position 2. Row 3 is empty and
    // row 12 is past the end, and both give -1.
    EXPECT_EQ(IndicesOfNonEmpty(texts, 4, &position), (std::vector<int64_t>{0, 2, 4}));
    EXPECT_EQ(position, 2);
    IndicesOfNonEmpty(texts, 3, &position);
    EXPECT_EQ(position, -1);
    IndicesOfNonEmpty(texts, 12, &position);
    EXPECT_EQ(position, -1);
    EXPECT_TRUE(IndicesOfNonEmpty({}).empty());
}

// A pick state over rows the test names by path.
class RowPickStateTest : public ::testing::Test {
protected:
    std::vector<std::string> paths = {"/r0.mov", "/r1.mov", "/r2.mov", "/r3.mov", "/r4.mov"};
    RowPickState state;

    VisibleRows All() const { return VisibleRows::AllOf(static_cast<int32_t>(paths.size())); }
    Rows Picked() const { return state.Picks(paths).rows; }
    // The current row defaults to -1, so a click has no base to start from unless the test names
    // one.
    void Click(int32_t row, bool ctrl = false, bool shift = false, int32_t current = -1) {
        state.Click(paths, current, row, All(), ctrl, shift);
    }
};

TEST_F(RowPickStateTest, CtrlOrShiftWithNothingPickedStartsFromTheCurrentRow) {
    // Ctrl takes current row 1 as already picked and adds row 3. Shift below makes row 1 the
    // anchor, so the range runs from there to row 4.
    Click(3, true, false, 1);
    EXPECT_EQ(Picked(), (Rows{1, 3}));

    state.Clear();
    Click(4, false, true, 1);
    EXPECT_EQ(Picked(), (Rows{1, 2, 3, 4}));
    EXPECT_EQ(state.anchor_path(), "/r1.mov");

    // A hidden current row is no base.
    state.Clear();
    state.Click(paths, 1, 3, Showing({3}), true, false);
    EXPECT_EQ(Picked(), Rows{3});
}

TEST_F(RowPickStateTest, PicksFollowTheirMediaWhenRowsMove) {
    Click(1);
    Click(3, true);
    std::swap(paths[1], paths[4]);  // /r1 is now row 4
    paths.insert(paths.begin(), "/new.mov");
    // The list is now new, r0, r4, r2, r3, r1, which puts the picked r3 at row 4 and r1 at row 5.
    // The anchor, set by the last click on r3, moves along to row 4.
    EXPECT_EQ(Picked(), (Rows{4, 5}));
    EXPECT_EQ(state.Picks(paths).anchor_row, 4);
    EXPECT_TRUE(state.IsPathPicked("/r3.mov"));
    // Media no row shows any more simply picks nothing.
    EXPECT_EQ(state.Picks({"/other.mov"}).rows, Rows{});
    EXPECT_EQ(state.Picks({"/other.mov"}).anchor_row, -1);
}

TEST_F(RowPickStateTest, RowsOfTheSameMediaArePickedAndUnpickedTogether) {
    // Rows 1 and 3 now share one path. A click stores the path, so it reaches both rows, and the
    // ctrl click on row 3 removes that path and row 1 with it.
    paths[3] = paths[1];
    Click(1);
    EXPECT_EQ(Picked(), (Rows{1, 3}));
    Click(4, true);
    EXPECT_EQ(Picked(), (Rows{1, 3, 4}));
    Click(3, true);
    EXPECT_EQ(Picked(), Rows{4});
    EXPECT_FALSE(state.IsPathPicked(paths[1]));
}

TEST_F(RowPickStateTest, RowsWithoutMediaAreNeverKept) {
    paths[2] = "";
    Click(0);
    Click(3, false, true);
    // The range from 0 to 3 covers row 2, but its empty path is not stored, so three paths remain
    // for four rows.
    EXPECT_EQ(state.picked_paths(), (std::vector<std::string>{"/r0.mov", "/r1.mov", "/r3.mov"}));
    EXPECT_FALSE(state.IsPathPicked(""));
}

TEST_F(RowPickStateTest, PickIfUnpickedOnlyTouchesUnpickedRows) {
    Click(1);
    Click(2, true);
    // Row 2 is already picked, so the pick of two rows survives. Row 9 is outside the five rows
    // and changes nothing, while the unpicked row 4 replaces the pick as a plain click would.
    state.PickIfUnpicked(paths, -1, 2);
    EXPECT_EQ(Picked(), (Rows{1, 2}));
    state.PickIfUnpicked(paths, -1, 9);
    EXPECT_EQ(Picked(), (Rows{1, 2}));
    state.PickIfUnpicked(paths, -1, 4);
    EXPECT_EQ(Picked(), Rows{4});
}

TEST_F(RowPickStateTest, AFollowingSeatHasTheCurrentRowAlonePicked) {
    // Follow gets a function instead of a path, so it can skip reading the row. The inner lambda
    // copies row because it is called after the outer one has returned.
    const auto path_of = [this](int32_t row) {
        return [this, row]() -> std::optional<std::string> { return paths[static_cast<size_t>(row)]; };
    };
    Click(0);
    Click(4, true);
    // Not following: own picks kept.
    state.Follow({false, 2, 1}, path_of(2));
    EXPECT_EQ(Picked(), (Rows{0, 4}));

    state.Follow({true, 2, 1}, path_of(2));
    EXPECT_EQ(Picked(), Rows{2});
    EXPECT_EQ(state.anchor_path(), "/r2.mov");

    // A multi-row pick made while following lasts only until the row changes.
    Click(3, true);
    // These inputs equal those of the last call, so the added row 3 stays picked beside row 2. The
    // next call names row 3 as current, and that change resets the pick to it.
    state.Follow({true, 2, 1}, path_of(2));
    EXPECT_EQ(Picked(), (Rows{2, 3}));
    state.Follow({true, 3, 1}, path_of(3));
    EXPECT_EQ(Picked(), Rows{3});

    // Same inputs again: the rule does not even read the row.
    bool asked = false;
    state.Follow({true, 3, 1}, [&]() -> std::optional<std::string> {
        asked = true;
        return std::nullopt;
    });
    EXPECT_FALSE(asked);

    // The driver seat keeps its own picks.
    Click(0, true);
    state.Follow({false, 1, 2}, path_of(1));
    EXPECT_EQ(Picked(), (Rows{0, 3}));
}

// The process-wide picks over the one playlist.
class PlaylistPicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        for (int i = 0; i < 4; ++i) {
            PlaylistItem row;
            row.path = "/show/shot" + std::to_string(i) + ".mov";
            Playlist().AppendRowAsIs(row);
        }
        PlaylistPickState().Clear();
        SetCurrentRowIndex(0);
        RowPickHooks hooks;
        hooks.share_row_decision = [this](int32_t row) { shared.push_back(row); };
        hooks.following_driver = [this] { return following; };
        SetRowPickHooks(std::move(hooks));
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be removed before it is destroyed. Left in
        // place, a later call would reach a dead object.
        SetRowPickHooks({});
        PlaylistPickState().Clear();
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }
    static int32_t StatusOf(int32_t row) { return Playlist().CopyItemAt(static_cast<uint64_t>(row)).status; }

    Rows shared;
    // The hook reads this through the fixture when it is called, so a test can change it after
    // SetUp.
    bool following = false;
};

TEST_F(PlaylistPicksTest, ClicksAndReadersWorkOnThePlaylist) {
    // Nothing is picked yet, so the ctrl click starts from current row 0 and ends with two rows.
    ClickPlaylistRow(2, VisibleRows::AllOf(4), true, false);
    EXPECT_EQ(SnapshotPlaylistPicks().rows, (Rows{0, 2}));
    EXPECT_TRUE(IsRowPicked(2));
    EXPECT_FALSE(IsRowPicked(1));
    EXPECT_FALSE(IsRowPicked(7));
    EXPECT_EQ(PickedRowCount(), 2);

    // The move leaves the order shot2, shot0, shot1, shot3. The stored paths did not change, yet
    // they now stand for rows 0 and 1.
    Playlist().Move(2, 0);
    EXPECT_EQ(SnapshotPlaylistPicks().rows, (Rows{0, 1}));

    ClickPlaylistRow(3, VisibleRows::AllOf(4), false, false);
    EXPECT_EQ(PickedRowCount(), 0);  // one path picked counts as none
    PickRowIfUnpicked(1);
    EXPECT_EQ(SnapshotPlaylistPicks().rows, Rows{1});
}

TEST_F(PlaylistPicksTest, DecideRowsActsOnPicksOrTheCurrentRow) {
    {
        // The lock covers these direct edits of the row and ends with the block, before the clicks
        // below.
        std::lock_guard lock(Playlist().RowMutex);
        Playlist().at(1).x_tracking.Edit().studio_status = "In Review";
        Playlist().at(1).status = 1;
    }
    ClickPlaylistRow(1, VisibleRows::AllOf(4), false, false);
    ClickPlaylistRow(3, VisibleRows::AllOf(4), true, false);
    // Takes the wake bits left by the setup, so the bit tested below can be put down to
    // DecideRows.
    TakeMainLoopWakeWord();

    // Rows 1 and 3 are picked, so current row 0 is left out. Row 1 already has status 1, but its
    // studio status is still cleared.
    DecideRows(1);
    EXPECT_EQ(StatusOf(1), 1);
    EXPECT_EQ(StatusOf(3), 1);
    EXPECT_EQ(StatusOf(0), 0);
    EXPECT_EQ(Playlist().CopyItemAt(1).x_tracking->studio_status, "");
    EXPECT_EQ(shared, Rows{3});  // row 1 already had the decision
    EXPECT_NE(TakeMainLoopWakeWord() & 0x80u, 0u);

    // One pick: the current row alone.
    ClickPlaylistRow(2, VisibleRows::AllOf(4), false, false);
    shared.clear();
    // Row 2 keeps status 0 although it is the picked one, in line with the two-row minimum of
    // BulkTargetRows.
    DecideRows(2);
    EXPECT_EQ(StatusOf(0), 2);
    EXPECT_EQ(StatusOf(2), 0);
    EXPECT_EQ(shared, Rows{0});

    // Out-of-range decisions change nothing.
    shared.clear();
    DecideRows(-1);
    DecideRows(3);
    EXPECT_EQ(StatusOf(0), 2);
    EXPECT_TRUE(shared.empty());
}

TEST_F(PlaylistPicksTest, AFollowingSeatCannotKeepAMultiRowPick) {
    following = true;
    // Reading the picks is enough to apply the following rule: nothing was clicked, yet current
    // row 0 is picked. The ctrl click then makes a pick of two rows, which lasts until the current
    // row becomes 3.
    EXPECT_EQ(SnapshotPlaylistPicks().rows, Rows{0});
    ClickPlaylistRow(2, VisibleRows::AllOf(4), true, false);
    EXPECT_EQ(SnapshotPlaylistPicks().rows, (Rows{0, 2}));
    SetCurrentRowIndex(3);
    EXPECT_EQ(SnapshotPlaylistPicks().rows, Rows{3});
}

}  // namespace
