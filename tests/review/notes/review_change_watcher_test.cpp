// The review-change watcher: a row is told once it rests, a burst of marks
// is one event, a change of the rows is "playlist-changed", and nothing is
// told while no client listens.
#include "review/notes/review_change_watcher.h"

#include <gtest/gtest.h>

#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"

namespace {

// Feeds the watcher times by hand, so waits are tested without sleeping. Every test starts from a
// snapshot of two rows taken at time 0 for client 7.
class ReviewChangeWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        playlist_.autosave_thread_on = 1;
        for (const char* path : {"/m/a.mov", "/m/b.mov"}) playlist_.AppendRowAsIs(PlaylistItemForPath(path));
        Tick(0.0);  // the first tick with a client takes the snapshot
    }
    // The rows are the ones marked as touched since the last tick, and an empty list only lets
    // time pass. Connection 0 stands for no client.
    ReviewChangeResult Tick(double now, std::vector<uint64_t> rows = {}, uint64_t connection = 7) {
        ReviewRowMarks marks;
        marks.rows = std::move(rows);
        return watcher_.Tick(connection, playlist_, marks, now);
    }

    PlaylistManager playlist_;
    ReviewChangeWatcher watcher_;
};

TEST_F(ReviewChangeWatcherTest, ARowIsToldOnceAfterItRests) {
    playlist_.at(1).notes = "d";
    EXPECT_TRUE(Tick(1.0, {1}).rows.is_null());
    playlist_.at(1).notes = "darker";
    const ReviewChangeResult waiting = Tick(1.5, {1});
    EXPECT_TRUE(waiting.rows.is_null()) << "typing goes on";
    // The second mark starts the wait again, so the due time counts from 1.5 and not from the
    // first mark at 1.0.
    EXPECT_DOUBLE_EQ(waiting.next_due, 1.5 + ReviewChangeWatcher::kQuietSeconds);

    // No new mark comes with this tick, and 0.9 seconds have passed since the last one. The text
    // told is the one at rest, so the half-typed "d" never goes out.
    const ReviewChangeResult told = Tick(2.4);
    ASSERT_TRUE(told.rows.is_array());
    ASSERT_EQ(told.rows.size(), 1u);
    EXPECT_EQ(told.rows[0]["index"], 1);
    EXPECT_EQ(told.rows[0]["note"], "darker");
    EXPECT_EQ(told.rows[0]["status"], "Pending");
    EXPECT_FALSE(told.playlist_changed);
    const std::vector<std::string> lines = ReviewChangeEventLines(told);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "review-changed");

    EXPECT_TRUE(Tick(5.0, {1}).rows.is_null()) << "a mark without a change tells nothing";
    // The mark at 5.0 has had a full second to rest by now, so the silence comes from the row
    // being equal to what was last told.
    EXPECT_TRUE(Tick(6.0).rows.is_null());
}

TEST_F(ReviewChangeWatcherTest, EveryRowMarkComparesAllRowsAndTellsOnlyTheChangedOnes) {
    playlist_.at(0).status = 1;
    playlist_.at(0).annotations[5].strokes.push_back(Stroke{{{0.1f, 0.1f, 1.0f}}});
    ReviewRowMarks marks;
    // No row is named here. Both rows are compared with the snapshot, and only row 0 differs, in
    // its status and in the stroke on frame 5.
    marks.all_rows = true;
    watcher_.Tick(7, playlist_, marks, 1.0);
    const ReviewChangeResult told = Tick(2.0);
    ASSERT_EQ(told.rows.size(), 1u);
    EXPECT_EQ(told.rows[0]["status"], "Approved");
    EXPECT_EQ(told.rows[0]["annotated_frames"], nlohmann::json::array({5}));
}

TEST_F(ReviewChangeWatcherTest, ChangedRowsArePlaylistChangedAfterTheRebuildWait) {
    playlist_.AppendRowAsIs(PlaylistItemForPath("/m/c.mov"));
    // No mark is passed, so the watcher finds the added row by itself. The wait counts from this
    // tick, and by 1.3 it must be over.
    const ReviewChangeResult waiting = Tick(1.0);
    EXPECT_FALSE(waiting.playlist_changed);
    EXPECT_DOUBLE_EQ(waiting.next_due, 1.0 + ReviewChangeWatcher::kRebuildWaitSeconds);
    const ReviewChangeResult told = Tick(1.3);
    EXPECT_TRUE(told.playlist_changed);
    EXPECT_EQ(told.row_count, 3u);
    EXPECT_EQ(nlohmann::json::parse(ReviewChangeEventLines(told)[0]),
              (nlohmann::json{{"event", "playlist-changed"}, {"rows", 3}}));
}

TEST_F(ReviewChangeWatcherTest, NoClientNoEventsAndANewClientStartsAfresh) {
    playlist_.at(0).notes = "while nobody listens";
    EXPECT_TRUE(Tick(1.0, {0}, 0).rows.is_null());
    EXPECT_TRUE(Tick(3.0, {}, 0).rows.is_null());
    // Client 8 gets a new snapshot that already holds the note written earlier, so that note is
    // not told at 5.0 either.
    const ReviewChangeResult fresh = Tick(3.1, {}, 8);
    EXPECT_FALSE(fresh.playlist_changed) << "a new client's first snapshot is no change";
    EXPECT_TRUE(Tick(5.0, {}, 8).rows.is_null());
}

}  // namespace
