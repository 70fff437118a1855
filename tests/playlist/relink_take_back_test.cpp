/*
 * Drives TakeBackRelinkJob with a real PlaylistManager and a hand-built finished job, so no search
 * runs. The hooks write each call into the fixture's vectors, and the tests compare those with the
 * rows, the kept notes, the returned message and the unsaved-changes record. Together they pin
 * which finds reach the playlist, which rows get follow-up work and what the user is told.
 */
#include "playlist/relink_take_back.h"

#include <gtest/gtest.h>

#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/support/temp_dir.h"

namespace {

class RelinkTakeBackTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;
    std::vector<std::string> log_;
    std::vector<std::pair<std::string, std::string>> board_follows_;  // old path, new path
    std::vector<int32_t> queued_;
    std::vector<int32_t> loaded_;

    // The unsaved-changes record is shared by the whole process, so a count left by an earlier
    // test would break the check for exactly 0 below.
    void SetUp() override { PlaylistUnsavedChanges() = UnsavedChanges{}; }

    // The lambdas capture the fixture, so the hooks must not outlive the test that made them.
    RelinkTakeBackHooks Hooks(int32_t current_row) {
        RelinkTakeBackHooks hooks;
        hooks.follow_version_board = [this](const std::string& old_path, const PlaylistItem& row) {
            board_follows_.emplace_back(old_path, row.path);
        };
        hooks.queue_row_path_request = [this](int32_t row, const PlaylistItem&) { queued_.push_back(row); };
        hooks.load_row = [this](int32_t row) { loaded_.push_back(row); };
        hooks.current_row = current_row;
        hooks.log = [this](const std::string& line) { log_.push_back(line); };
        return hooks;
    }
    void Add(const std::string& path) { playlist_.AppendRowAsIs(PlaylistItemForPath(path)); }
};

TEST_F(RelinkTakeBackTest, AppliesFindsRefreshesRowsAndReloadsOnlyTheCurrentOne) {
    Add("/old/a.mov");
    Add("/old/b.mov");
    Add("/old/c.mov");
    KeptNotes& kept = playlist_.kept_notes[MediaKeyOf("/old/gone.mov")];
    kept.path = "/old/gone.mov";
    kept.text = "kept note";

    RelinkMediaUi::Job job;
    job.total = 4;
    // Row 1 has no find, which leaves 3 finds against a total of 4. The last one carries the
    // kept-notes index instead of a row number, so it moves a kept entry and must not reach the
    // row hooks.
    job.results = {
        {0, "/old/a.mov", "/new/a.mov", {}},
        {2, "/old/c.mov", "/new/c.mov", {}},
        {kKeptNotesRelinkIndex, "/old/gone.mov", "/new/gone.mov", {}},
    };
    // Read after the setup, so the difference counts the take-back alone: three finds applied
    // together make one change, not three.
    const uint64_t changes = PlaylistUnsavedChanges().change_count;
    const std::string message = TakeBackRelinkJob(playlist_, job, Hooks(2));

    // Moved kept notes count among the relinked.
    EXPECT_EQ(message, "3 of 4 shots relinked.");
    EXPECT_EQ(log_, (std::vector<std::string>{"[Relink] 3 of 4 shots relinked."}));
    EXPECT_EQ(playlist_.at(0).path, "/new/a.mov");
    EXPECT_EQ(playlist_.at(2).path, "/new/c.mov");
    EXPECT_EQ(playlist_.kept_notes.count(MediaKeyOf("/new/gone.mov")), 1u);
    using Follows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(board_follows_, (Follows{{"/old/a.mov", "/new/a.mov"}, {"/old/c.mov", "/new/c.mov"}}));
    EXPECT_EQ(queued_, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(loaded_, (std::vector<int32_t>{2}));
    EXPECT_EQ(PlaylistUnsavedChanges().change_count, changes + 1);
    EXPECT_TRUE(PlaylistUnsavedChanges().list_a_overflowed);
}

TEST_F(RelinkTakeBackTest, NothingFoundChangesNothingAndSaysSo) {
    Add("/old/a.mov");
    RelinkMediaUi::Job job;
    job.total = 1;
    EXPECT_EQ(TakeBackRelinkJob(playlist_, job, Hooks(0)), "No file found for the missing shot.");
    EXPECT_TRUE(queued_.empty());
    EXPECT_TRUE(loaded_.empty());
    EXPECT_EQ(PlaylistUnsavedChanges().change_count, 0u);

    job.total = 3;
    // Index 0 is a valid row, but its path is /old/a.mov, so the find is dropped instead of
    // overwriting an unrelated row. The total of 3 only selects the plural sentence.
    job.results = {{0, "/old/elsewhere.mov", "/new/x.mov", {}}};  // no row has that path any more
    EXPECT_EQ(TakeBackRelinkJob(playlist_, job, Hooks(0)), "No file found for the 3 missing shots.");
    EXPECT_EQ(playlist_.at(0).path, "/old/a.mov");
}

}  // namespace
