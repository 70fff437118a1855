// Reordering by drag and drop: where the row lands, which drops move nothing,
// the current row staying on its media.
#include "playlist/move_playlist_row.h"

#include <gtest/gtest.h>

#include <string>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

class MovePlaylistRowTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    void SetUp() override {
        SetCurrentRowIndex(-1);
        playlist_.autosave_thread_on = 1;  // an autosave only counts one change
        for (const char* path : {"a", "b", "c", "d", "e", "f"}) playlist_.AppendRowAsIs(PlaylistItemForPath(path));
    }
    void TearDown() override { SetCurrentRowIndex(-1); }

    std::string Order() const {
        std::string text;
        for (uint64_t i = 0; i < playlist_.size(); ++i) text += playlist_.at(i).path;
        return text;
    }
};

TEST(RowMoveTarget, CountsThePositionWithoutTheMovedRowAndRefusesNoOps) {
    struct Case {
        int32_t source, position, count, target;
    };
    const Case cases[] = {
        {2, 5, 6, 4},   // down: the row itself no longer counts
        {4, 1, 6, 1},   // up
        {0, 6, 6, 5},   // to the end
        {5, 0, 6, 0},   // to the top
        {2, 2, 6, -1},  // its own upper half
        {2, 3, 6, -1},  // its own lower half / the next row's upper half
        {-1, 0, 6, -1}, {6, 0, 6, -1}, {0, 7, 6, -1}, {0, -1, 6, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowMoveTarget(c.source, c.position, c.count), c.target) << c.source << " -> " << c.position;
    }
}

TEST_F(MovePlaylistRowTest, MovesAndKeepsTheCurrentRowOnItsMedia) {
    struct Case {
        int32_t source, position, current_before;
        const char* order;
        int32_t current_after;
    };
    const Case cases[] = {
        {2, 5, 3, "abdecf", 2},  // rows between shift up
        {4, 1, 2, "aebcdf", 3},  // rows between shift down
        {2, 5, 2, "abdecf", 4},  // the current row itself moves
        {2, 5, 5, "abdecf", 5},  // outside the span: unchanged
    };
    for (const Case& c : cases) {
        SetUp();
        playlist_.clear();
        for (const char* path : {"a", "b", "c", "d", "e", "f"}) playlist_.AppendRowAsIs(PlaylistItemForPath(path));
        SetCurrentRowIndex(c.current_before);
        MovePlaylistRow(playlist_, c.source, c.position, RowOrderHooks{});
        EXPECT_EQ(Order(), c.order) << c.source << " -> " << c.position;
        EXPECT_EQ(CurrentRowIndex(), c.current_after) << c.source << " -> " << c.position;
    }
}

TEST_F(MovePlaylistRowTest, ANoOpDropChangesNothingAndDropsNoActiveItem) {
    SetCurrentRowIndex(2);
    int drops = 0;
    RowOrderHooks hooks;
    hooks.drop_active_item = [&] { ++drops; };
    MovePlaylistRow(playlist_, 2, 3, hooks);
    MovePlaylistRow(playlist_, 2, 7, hooks);
    EXPECT_EQ(Order(), "abcdef");
    EXPECT_EQ(CurrentRowIndex(), 2);
    EXPECT_EQ(drops, 0);
}

}  // namespace
