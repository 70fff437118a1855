#include "playlist/relink_take_back.h"

#include <gtest/gtest.h>

#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/relink_version_board.h"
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

    void SetUp() override { PlaylistUnsavedChanges() = UnsavedChanges{}; }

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
    job.results = {
        {0, "/old/a.mov", "/new/a.mov", {}},
        {2, "/old/c.mov", "/new/c.mov", {}},
        {kKeptNotesRelinkIndex, "/old/gone.mov", "/new/gone.mov", {}},
    };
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
    job.results = {{0, "/old/elsewhere.mov", "/new/x.mov", {}}};  // no row has that path any more
    EXPECT_EQ(TakeBackRelinkJob(playlist_, job, Hooks(0)), "No file found for the 3 missing shots.");
    EXPECT_EQ(playlist_.at(0).path, "/old/a.mov");
}

// ---- The version board follows a relinked row --------------------------------------

VersionBoardEntry Version(const std::string& path) {
    VersionBoardEntry entry;
    entry.label = path;
    entry.item.path = path;
    return entry;
}

VersionBoardCell Cell(std::vector<std::string> paths, int32_t current) {
    VersionBoardCell cell;
    for (const std::string& path : paths) cell.versions.push_back(Version(path));
    cell.current = current;
    return cell;
}

std::vector<std::string> PathsOf(const VersionBoardCell& cell) {
    std::vector<std::string> paths;
    for (const VersionBoardEntry& entry : cell.versions) paths.push_back(entry.item.path);
    return paths;
}

PlaylistItem RelinkedRow(const std::string& path) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.display_name = "SH010_v003";
    row.version_label = "v003";
    row.is_video = true;
    row.duration = 48;
    return row;
}

TEST(RelinkVersionBoardTest, RefusesWhatTheBoardNeverShowed) {
    VersionBoardTree board;
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/new/a.mov")));  // empty board
    board["sq"]["sh"]["comp"] = Cell({"/old/a.mov"}, 0);
    EXPECT_FALSE(RelinkVersionBoardPath(board, "", RelinkedRow("/new/a.mov")));
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("")));
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/old/other.mov", RelinkedRow("/new/a.mov")));
    EXPECT_FALSE(RelinkVersionBoardPath(board, "/OLD/a.mov", RelinkedRow("/new/a.mov")));  // exact comparison
    EXPECT_TRUE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/old/a.mov")));
    EXPECT_EQ(board["sq"]["sh"]["comp"].versions[0].item.display_name, "");  // untouched
}

TEST(RelinkVersionBoardTest, EntriesTakeTheNewMedia) {
    VersionBoardTree board;
    board["sq"]["sh"]["comp"] = Cell({"/old/a.mov", "/x.mov"}, 1);
    board["sq"]["sh"]["light"] = Cell({"/old/a.mov"}, 0);
    ASSERT_TRUE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/new/a.mov")));
    for (const char* department : {"comp", "light"}) {
        const PlaylistItem& item = board["sq"]["sh"][department].versions[0].item;
        EXPECT_EQ(item.path, "/new/a.mov") << department;
        EXPECT_EQ(item.display_name, "SH010_v003");
        EXPECT_EQ(item.version_label, "v003");
        EXPECT_TRUE(item.is_video);
        EXPECT_EQ(item.duration, 48);
    }
    EXPECT_EQ(board["sq"]["sh"]["comp"].current, 1);
}

TEST(RelinkVersionBoardTest, EntriesDropWhereTheNewPathIsAlreadyOnTheBoard) {
    VersionBoardTree board;
    board["sq"]["sh"]["chosen_old"] = Cell({"/old/a.mov", "/x.mov", "/new/a.mov"}, 0);
    board["sq"]["sh"]["before_chosen"] = Cell({"/x.mov", "/old/a.mov", "/y.mov"}, 2);
    board["sq"]["sh"]["after_chosen"] = Cell({"/x.mov", "/y.mov", "/old/a.mov"}, 1);
    board["sq"]["sh"]["chosen_last"] = Cell({"/x.mov", "/old/a.mov"}, 1);
    board["sq"]["alone"]["comp"] = Cell({"/old/a.mov"}, 0);
    board["sq2"]["alone"]["comp"] = Cell({"/old/a.mov"}, 0);

    ASSERT_TRUE(RelinkVersionBoardPath(board, "/old/a.mov", RelinkedRow("/new/a.mov")));
    auto& cells = board["sq"]["sh"];
    EXPECT_EQ(PathsOf(cells["chosen_old"]), (std::vector<std::string>{"/x.mov", "/new/a.mov"}));
    EXPECT_EQ(cells["chosen_old"].current, 1);  // the new path's entry is chosen instead
    EXPECT_EQ(cells["before_chosen"].current, 1);
    EXPECT_EQ(cells["after_chosen"].current, 1);
    EXPECT_EQ(cells["chosen_last"].current, 0);  // kept inside the shorter list
    // Emptied cells, then the shot and the sequence they leave empty, go.
    EXPECT_EQ(board["sq"].count("alone"), 0u);
    EXPECT_EQ(board.count("sq2"), 0u);
}

}  // namespace
