/*
 * Checks how a playlist's rows become one film timeline. A reader hands rows to the table, whose
 * Refresh reports whether a change made it rebuild. The table's revision then goes into the key
 * under which the layout cache keeps its timeline, so Refresh has to run before Get. Other tests
 * call the layout builder directly and convert between row frames and film positions both ways.
 * The last one asks for the current timeline through a row lender and a current row index that
 * outlive each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "playback/edit/current_edit_model.h"
#include "playback/edit/edit_film_table.h"
#include "playback/edit/edit_model.h"
#include "playback/edit/edit_seek.h"
#include "playback/playlist_rows/playlist_access.h"

namespace edit_film_table_test {

// An in or out of -1 leaves that point unset, so the clip's own first or last frame bounds it.
EditFilmRow Row(int32_t frames, int32_t in = -1, int32_t out = -1, double fps = 24.0) {
    return EditFilmRow{frames, in, out, fps};
}

// A playlist's rows as the playlist manager would lend them.
struct FakeRows {
    std::vector<EditFilmRow> rows;
    int32_t reads = 0;

    // The reader holds a pointer to this object, so the object must outlive it. An index past the
    // end throws from at(), which fails a test whose table reads too far.
    EditFilmRowReader Reader() {
        return [this](int32_t index) {
            ++reads;
            return rows.at(static_cast<size_t>(index));
        };
    }
    int32_t Count() const { return static_cast<int32_t>(rows.size()); }
};

class EditFilmRowTableTest : public ::testing::Test {
protected:
    // Passes the same storage address each time, so a rebuild here comes from the count, the
    // current row, its entry or a pending row.
    bool Refresh(int32_t current_row) {
        return table.Refresh(&storage, playlist.Count(), current_row, playlist.Reader());
    }

    int storage = 0;  // only its address matters
    FakeRows playlist{{Row(10), Row(20), Row(0), Row(-1)}};
    EditFilmRowTable table;
};

TEST_F(EditFilmRowTableTest, FirstRefreshBuildsAndNotesRowsStillBeingProbed) {
    EXPECT_TRUE(Refresh(0));
    EXPECT_EQ(table.Rows(), playlist.rows);
    EXPECT_EQ(table.PendingRows(), std::vector<int32_t>{2});  // a row without a path (-1) is not pending
    EXPECT_EQ(table.Revision(), 1);
    EXPECT_FALSE(Refresh(0));
    EXPECT_EQ(table.Revision(), 1);
}

TEST_F(EditFilmRowTableTest, CurrentRowIsComparedEntryByEntry) {
    ASSERT_TRUE(Refresh(1));
    struct Case {
        const char* what;
        EditFilmRow now;
        bool rebuilt;
    };
    const std::vector<Case> cases = {
        {"same entry", Row(20), false},
        {"rate moved less than 0.001", Row(20, -1, -1, 24.0009), false},
        {"rate moved by 0.001", Row(20, -1, -1, 24.001), true},
        {"out point", Row(20, -1, 12), true},
        {"in point", Row(20, 3, -1), true},
        {"frame count", Row(21), true},
        {"path removed", Row(-1), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        playlist.rows[1] = Row(20);
        // The result is ignored because it depends on the case before: after "same entry" nothing
        // changes, after the others the table rebuilds.
        Refresh(1);  // back to the plain entry
        playlist.rows[1] = test.now;
        EXPECT_EQ(Refresh(1), test.rebuilt);
    }
}

TEST_F(EditFilmRowTableTest, OtherRowsAreSeenWhenStorageCountOrCurrentRowChanges) {
    ASSERT_TRUE(Refresh(0));
    // Row 0 is current, so only its entry is compared; row 1 keeps its old copy in the table until
    // something else forces a rebuild.
    playlist.rows[1].out = 5;
    EXPECT_FALSE(Refresh(0)) << "another row's out point alone leaves the table";
    EXPECT_EQ(table.Rows()[1].out, -1);
    EXPECT_TRUE(Refresh(1)) << "it is seen once that row is the current one";
    EXPECT_EQ(table.Rows()[1].out, 5);

    // Row 1 is current now, so this edit to row 0 comes through only because the next call passes
    // a different storage address.
    playlist.rows[0].in = 2;
    int other_storage = 0;
    EXPECT_TRUE(table.Refresh(&other_storage, playlist.Count(), 1, playlist.Reader()));
    EXPECT_EQ(table.Rows()[0].in, 2);

    playlist.rows.push_back(Row(7));
    EXPECT_TRUE(table.Refresh(&other_storage, playlist.Count(), 1, playlist.Reader()));
    EXPECT_EQ(table.Rows().size(), 5u);
}

TEST_F(EditFilmRowTableTest, PendingRowRebuildsOnceItHasFramesWhateverRowIsCurrent) {
    for (const int32_t current : {-1, 0}) {
        SCOPED_TRACE(current);
        playlist.rows[2] = Row(0);
        // The other address forces a build in which row 2 is pending again. Going back to the
        // usual address then rebuilds once more, so the EXPECT_FALSE after it starts from a
        // settled table.
        ASSERT_TRUE(table.Refresh(&playlist, playlist.Count(), current, playlist.Reader()));  // a fresh build
        ASSERT_TRUE(Refresh(current));
        EXPECT_FALSE(Refresh(current));
        playlist.rows[2] = Row(48);
        // With current row -1 no entry is compared as the current one, so the pending list alone
        // has to notice that row 2 went from 0 to 48 frames.
        EXPECT_TRUE(Refresh(current));
        EXPECT_TRUE(table.PendingRows().empty());
        EXPECT_EQ(table.Rows()[2].frames, 48);
    }

    // A pending row beyond a shorter playlist is not read.
    playlist.rows = {Row(10), Row(0)};
    // Leaves row 1 pending. Once the playlist shrinks to one row, reading index 1 would throw.
    ASSERT_TRUE(Refresh(-1));
    playlist.rows.pop_back();
    int other_storage = 0;
    table.Refresh(&other_storage, 1, -1, playlist.Reader());
    EXPECT_FALSE(table.Refresh(&other_storage, 1, -1, playlist.Reader()));
}

TEST(EditFilmLayoutCacheTest, SameKeyGivesTheSameLayoutWithoutBuilding) {
    FakeRows playlist{{Row(10), Row(20)}};
    int storage = 0;
    EditFilmRowTable table;
    EditFilmLayoutCache cache;
    table.Refresh(&storage, playlist.Count(), 0, playlist.Reader());
    const EditFilmLayoutKey key{&storage, table.Revision(), kEditFilmUseInOut};
    const EditTimeline& first = cache.Get(key, table);
    // Kept as a number because `first` is a reference into the cache, and later Get calls may
    // change what it refers to.
    const uint64_t revision = cache.Revision();
    EXPECT_EQ(first.total, 30);
    EXPECT_EQ(first.revision, revision);
    // Comparing addresses shows that the same object comes back, not an equal copy.
    EXPECT_EQ(&cache.Get(key, table), &first);
    EXPECT_EQ(cache.Revision(), revision);

    // The out point of the row on screen: the table and then the layout rebuild.
    playlist.rows[0].out = 4;
    ASSERT_TRUE(table.Refresh(&storage, playlist.Count(), 0, playlist.Reader()));
    const EditTimeline& second = cache.Get({&storage, table.Revision(), kEditFilmUseInOut}, table);
    EXPECT_NE(cache.Revision(), revision);
    // Out point 4 keeps frames 0..4 of the first row, so 5 + 20 = 25.
    EXPECT_EQ(second.total, 25);
    // Without the in/out flag the whole clips count.
    EXPECT_EQ(cache.Get({&storage, table.Revision(), 0}, table).total, 30);
}

TEST(BuildEditFilmLayoutTest, LaysRowsEndToEndWithTheirInAndOutPoints) {
    const std::vector<EditFilmRow> rows = {
        Row(-1),           // no media: no shot
        Row(100, 10, 19),  // frames 10..19
        Row(0),            // still being probed: no shot
        Row(50, 30, 5),    // out before in: the whole clip
        Row(8, -1, 200),   // out past the end: to the last frame
    };
    const EditTimeline model = BuildEditFilmLayout(rows, true);
    ASSERT_EQ(model.shots.size(), 3u);
    // Indexed by playlist row; -1 marks a row that has no shot.
    EXPECT_EQ(model.row_to_shot, (std::vector<int32_t>{-1, 0, -1, 1, 2}));
    // In order: row, first clip frame, clip frame count, start on the film, length on the film,
    // rate. Row 1 starts at clip frame 10, and the next shot starts at 10 because this one lasts
    // 10.
    EXPECT_EQ(model.shots[0], (EditShot{1, 10, 10, 0, 10, 24.0}));
    EXPECT_EQ(model.shots[1], (EditShot{3, 0, 50, 10, 50, 24.0}));
    EXPECT_EQ(model.shots[2], (EditShot{4, 0, 8, 60, 8, 24.0}));
    EXPECT_EQ(model.total, 68);
    EXPECT_DOUBLE_EQ(model.edit_rate, 24.0);
}

TEST(BuildEditFilmLayoutTest, ShotsAtOtherRatesAreConvertedOnTheRunningTotal) {
    // The film takes the first usable rate: the 0-frame and 5000 fps rows are passed over.
    const double unusable = std::nan("");
    const std::vector<EditFilmRow> rows = {Row(0, -1, -1, 30.0),  Row(10, -1, -1, 5000.0), Row(48, -1, -1, 24.0),
                                           Row(25, -1, -1, 25.0), Row(25, -1, -1, 25.0),   Row(3, -1, -1, unusable)};
    const EditTimeline model = BuildEditFilmLayout(rows, false);
    EXPECT_DOUBLE_EQ(model.edit_rate, 24.0);
    ASSERT_EQ(model.shots.size(), 5u);
    // A row at an unusable rate plays at the film's rate, frame for frame.
    EXPECT_DOUBLE_EQ(model.shots[0].rate, 24.0);
    EXPECT_EQ(model.shots[0].edit_length, 10);
    EXPECT_EQ(model.shots[1].start, 10);
    EXPECT_EQ(model.shots[1].edit_length, 48);
    // 25 frames at 25 fps are 24 film frames each; rounding follows the running total.
    EXPECT_EQ(model.shots[2].edit_length, 24);
    EXPECT_EQ(model.shots[3].edit_length, 24);
    EXPECT_DOUBLE_EQ(model.shots[4].rate, 24.0);
    EXPECT_EQ(model.shots[4].edit_length, 3);
    // 10 + 48 + 24 + 24 + 3 = 109.
    EXPECT_EQ(model.total, 109);
    // Only the two 25 fps rows count; rows at an unusable rate have taken the film's rate.
    EXPECT_EQ(model.other_rate_shots, 2);
    // The last shot starts at 106, so its frame 2 falls on 108.
    EXPECT_EQ(model.EditFrameOf(5, 2), 108);
}

TEST(EditTimelineTest, PositionsAndSeeksAgreeAcrossRates) {
    // A 24 fps film holding a 48 fps clip: two clip frames per film frame.
    const EditTimeline model = BuildEditFilmLayout({Row(24, -1, -1, 24.0), Row(96, 10, 57, 48.0)}, true);
    // Clip frames 10..57 are 48 frames, which last 24 at the film's rate: 24 + 24 = 48.
    ASSERT_EQ(model.total, 48);
    EXPECT_EQ(model.EditFrameOf(0, 5), 5);
    EXPECT_EQ(model.EditFrameOf(1, 10), 24);
    EXPECT_EQ(model.EditFrameOf(1, 11), 25) << "ceil: a frame between two positions goes to the later";
    // Offset 47 is 23.5 film frames; rounding up would give position 48, past the end, so the
    // result stays on the shot's last position.
    EXPECT_EQ(model.EditFrameOf(1, 57), 47);
    EXPECT_EQ(model.EditFrameOf(1, 9), -1) << "before the in point";
    EXPECT_EQ(model.EditFrameOf(1, 58), -1) << "after the out point";
    EXPECT_EQ(model.EditFrameOf(2, 0), -1) << "no such row";

    int32_t row = -1;
    int32_t frame = -1;
    // Position 25 is one film frame into the second shot, or two clip frames past the in point: 10
    // + 2 = 12.
    ASSERT_TRUE(EditPositionToRowFrame(model, 25, row, frame));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(frame, 12);
    ASSERT_TRUE(EditPositionToRowFrame(model, 23, row, frame));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(frame, 23);
    EXPECT_FALSE(EditPositionToRowFrame(model, 48, row, frame));
    EXPECT_FALSE(EditPositionToRowFrame(model, -1, row, frame));
}

TEST(EditTimelineTest, RowEntryComesFromThePlaylistRow) {
    PlaylistItem item = PlaylistItemForPath("/shots/a010.mov");
    item.duration = 120;
    item.in_frame = 4;
    item.out_frame = 90;
    item.target_fps_idx = 0;
    EXPECT_EQ(EditFilmRowOf(item), (EditFilmRow{120, 4, 90, 23.976}));
    // Index 9 selects custom_fps. 12.5 is exact in a float, so it compares equal as a double.
    item.target_fps_idx = 9;
    item.custom_fps = 12.5f;
    EXPECT_DOUBLE_EQ(EditFilmRowOf(item).fps, 12.5);
    // An empty path outweighs the duration, which is still 120 here.
    item.path.clear();
    EXPECT_EQ(EditFilmRowOf(item).frames, -1);
}

TEST(CurrentEditTimelineTest, FollowsTheLentRowsAndTheCurrentRow) {
    FakeRows playlist{{Row(10), Row(20)}};
    int storage = 0;
    int lends = 0;
    // The lender captures locals by reference and stays installed until replaced, so it must be
    // cleared before this test returns.
    SetEditFilmRowLender([&](const EditFilmRowsVisit& visit) {
        ++lends;
        visit(EditFilmRowsView{&storage, playlist.Count(), playlist.Reader()});
    });
    SetCurrentRowIndex(1);
    const EditTimeline& model = CurrentEditTimeline();
    EXPECT_EQ(model.total, 30);
    const uint64_t revision = model.revision;
    EXPECT_EQ(CurrentEditTimeline().revision, revision);

    playlist.rows[1].out = 9;
    EXPECT_EQ(CurrentEditTimeline().total, 20);
    EXPECT_NE(CurrentEditTimeline().revision, revision);
    // One lend for each of the four CurrentEditTimeline calls so far, including the one that found
    // nothing changed.
    EXPECT_EQ(lends, 4);

    // Clears the shared lender and row index for later tests. The checks above are EXPECTs, which
    // do not return early, so a failed one still reaches this line.
    SetEditFilmRowLender({});
    SetCurrentRowIndex(-1);
    EXPECT_EQ(CurrentEditTimeline().total, 0);
    EXPECT_TRUE(CurrentEditTimeline().shots.empty());
}

}  // namespace edit_film_table_test
