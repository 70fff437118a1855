/*
 * Checks the record of unsaved changes, which keeps two separate lists of changed rows so that two
 * readers can each take theirs at their own pace. A list that grows too long is emptied and
 * replaced by an overflow flag that stands for every row. Taking the ids clears both list and
 * flag, after which single rows are listed again. The last test covers the shared record and the
 * add context held per thread.
 */
#include "playlist/playlist_manager_unsaved_changes.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(UnsavedChangesTest, MarkItemListsRowsForBothReaders) {
    UnsavedChanges changes;
    changes.MarkItem(3);
    changes.MarkItem(8);
    EXPECT_EQ(changes.list_a, (std::vector<uint64_t>{3, 8}));
    EXPECT_EQ(changes.list_b, (std::vector<uint64_t>{3, 8}));
    EXPECT_EQ(changes.change_count, 2u);
    EXPECT_EQ(changes.row_change_count, 2u);
    EXPECT_EQ(changes.dirty, 0) << "the caller sets the dirty flag";

    // One reader takes its list; the other keeps collecting.
    changes.list_a.clear();
    changes.MarkItem(1);
    EXPECT_EQ(changes.list_a, (std::vector<uint64_t>{1}));
    EXPECT_EQ(changes.list_b.size(), 3u);
}

TEST(UnsavedChangesTest, MarkWithoutARowSetsDirtyAndListsNothing) {
    UnsavedChanges changes;
    changes.Mark();
    EXPECT_EQ(changes.dirty, 1);
    EXPECT_EQ(changes.change_count, 1u);
    EXPECT_EQ(changes.row_change_count, 0u) << "no row changed";
    EXPECT_TRUE(changes.list_a.empty());
    EXPECT_FALSE(changes.list_b_overflowed);
}

TEST(UnsavedChangesTest, ManyChangesOverflowIntoEveryRow) {
    UnsavedChanges changes;
    // The counters go on past the overflow, so they tell how many changes were made even when the
    // rows are no longer known.
    for (uint64_t i = 0; i < 5000; ++i) changes.MarkItem(i);
    EXPECT_TRUE(changes.list_a.empty());
    EXPECT_TRUE(changes.list_b.empty());
    EXPECT_EQ(changes.list_a_overflowed, 1);
    EXPECT_EQ(changes.list_b_overflowed, 1);
    EXPECT_EQ(changes.change_count, 5000u);
    EXPECT_EQ(changes.row_change_count, 5000u);
}

TEST(UnsavedChangesTest, TakingTheIdsHandsThemOverOnceSortedAndResetsTheList) {
    UnsavedChanges changes;
    for (uint64_t row : {9, 3, 9, 5, 3}) changes.MarkItem(row);
    bool all = true;
    // The old value 77 must vanish, which shows that the output is replaced and not appended to.
    std::vector<uint64_t> ids{77};
    // The list holds 9, 3, 9, 5, 3 as marked; sorting and removing repeats happens here, giving 3,
    // 5, 9.
    TakeChangedIds(changes.list_b_overflowed, changes.list_b, all, ids);
    EXPECT_FALSE(all);
    EXPECT_EQ(ids, (std::vector<uint64_t>{3, 5, 9}));
    EXPECT_TRUE(changes.list_b.empty());
    EXPECT_EQ(changes.list_a.size(), 5u) << "the other reader's list is untouched";

    TakeChangedIds(changes.list_b_overflowed, changes.list_b, all, ids);
    EXPECT_TRUE(ids.empty()) << "nothing changed since the last take";

    changes.MarkAll();
    ids = {1};
    TakeChangedIds(changes.list_b_overflowed, changes.list_b, all, ids);
    EXPECT_TRUE(all);
    EXPECT_TRUE(ids.empty()) << "every row stands in for a list";
    EXPECT_EQ(changes.list_b_overflowed, 0) << "the next change is listed again";
    changes.MarkItem(4);
    EXPECT_EQ(changes.list_b, (std::vector<uint64_t>{4}));
}

TEST(UnsavedChangesTest, MarkAllStandsForEveryRowAndSetsDirty) {
    UnsavedChanges changes;
    changes.MarkItem(2);
    changes.MarkAll();
    EXPECT_EQ(changes.dirty, 1);
    EXPECT_TRUE(changes.list_a.empty());
    EXPECT_EQ(changes.list_a_overflowed, 1);
    EXPECT_EQ(changes.list_b_overflowed, 1);
    EXPECT_EQ(changes.change_count, 2u);
    // Marking everything counts as one row change however many rows there are: 1 for row 2 plus 1
    // gives 2.
    EXPECT_EQ(changes.row_change_count, 2u);
    changes.MarkItem(4);
    EXPECT_TRUE(changes.list_a.empty()) << "an overflowed list takes no entries";
}

TEST(UnsavedChangesTest, ProcessRecordIsOneAndAddContextIsPerThread) {
    EXPECT_EQ(&PlaylistUnsavedChanges(), &PlaylistUnsavedChanges());
    AddContext& mine = CurrentAddContext();
    EXPECT_EQ(mine.single_frame, -1);
    mine.path = "/a.png";
    mine.single_frame = 1;
    AddContext other_seen;
    std::thread([&] { other_seen = CurrentAddContext(); }).join();
    EXPECT_EQ(other_seen.single_frame, -1);
    EXPECT_EQ(other_seen.path, "");
    EXPECT_EQ(CurrentAddContext().single_frame, 1);
    // The context outlives the test on this thread, so it is put back to its defaults for whatever
    // runs next.
    mine = AddContext();
}

}  // namespace
