// Removing rows: which rows go, where the current row ends up, what is loaded,
// that notes are kept under the media key and only such removals can be
// undone, and the automation removal stopping playback.
#include "playlist/delete_rows.h"
#include "playlist/relink_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/decode/tracks/track_movie_state.h"
#include "model/playlist_item_note.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs removals against a real playlist with hooks that record what they were asked to do. The
// current row, the last removal and the notes notice live outside the fixture, so SetUp resets
// them; otherwise one test's removal could still be on offer in the next.
class DeleteRowsTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Must stay declared after temp_, whose path it reads while being constructed; members are
    // also destroyed in reverse, so the variable is handled before the folder goes.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;
    RowPickState picks_;
    // Rows passed to load_row, in call order; an empty list proves that a removal only renumbered.
    std::vector<int32_t> loads_;
    int clears_ = 0;
    DeleteRowsHooks hooks_;

    void SetUp() override {
        SetCurrentRowIndex(-1);
        LastPlaylistRowRemoval() = {};
        PlaylistNotesNotice() = {};
        playlist_.autosave_thread_on = 1;
        // Makes the row current as well as recording it, so code that runs after a load sees the
        // new index.
        hooks_.load_row = [this](int32_t row) {
            loads_.push_back(row);
            SetCurrentRowIndex(row);
        };
        // Leaves the current row alone, so a test that expects -1 after a clear is not being
        // satisfied by this hook.
        hooks_.clear_playlist = [this] {
            ++clears_;
            playlist_.clear();
        };
    }
    void TearDown() override { SetCurrentRowIndex(-1); }

    // One row per letter: "ab" gives /m/a.mov and /m/b.mov.
    void AddRows(const std::string& names) {
        for (char name : names) playlist_.AppendRowAsIs(PlaylistItemForPath(std::string("/m/") + name + ".mov"));
    }
    // Reads the playlist back as letters by taking the character after "/m/", so it suits only
    // rows with paths in the form AddRows uses.
    std::string Order() const {
        std::string text;
        for (uint64_t i = 0; i < playlist_.size(); ++i) text += playlist_.at(i).path.substr(3, 1);
        return text;
    }
    // Picks rows through clicks, as picks are kept by path. The first click passes false for the
    // adding flag and starts a new pick; later clicks pass true, so their rows join it.
    void Pick(std::initializer_list<int32_t> rows) {
        const std::vector<std::string> paths = CopyRowPaths(playlist_);
        const auto count = static_cast<int32_t>(paths.size());
        bool first = true;
        for (int32_t row : rows) {
            picks_.Click(paths, CurrentRowIndex(), row, VisibleRows::AllOf(count), !first, false);
            first = false;
        }
    }
};

TEST(ValidRowsDescending, KeepsRowsInsideOnceHighestFirst) {
    // With six rows, -1 and 9 fall outside and the second 2 is dropped, leaving 5, 2, 0. Highest
    // first matters to a caller that erases one by one: erasing row 5 does not move rows 2 and 0.
    EXPECT_EQ(ValidRowsDescending({2, -1, 5, 2, 9, 0}, 6), (std::vector<int32_t>{5, 2, 0}));
    EXPECT_TRUE(ValidRowsDescending({}, 3).empty());
    EXPECT_TRUE(ValidRowsDescending({0, 1}, 0).empty());
}

TEST_F(DeleteRowsTest, PickedRowsBelowTheCurrentRenumberItWithoutLoading) {
    AddRows("abcdefgh");
    SetCurrentRowIndex(7);
    Pick({2, 5});
    DeletePickedRows(playlist_, picks_, hooks_);
    EXPECT_EQ(Order(), "abdegh");
    // Two rows above the current one went, so 7 becomes 5.
    EXPECT_EQ(CurrentRowIndex(), 5);
    EXPECT_EQ(playlist_.at(5).path, "/m/h.mov") << "the same media";
    EXPECT_TRUE(loads_.empty());
    // The removed paths must leave the pick state too, along with the anchor.
    EXPECT_TRUE(picks_.picked_paths().empty());
    EXPECT_TRUE(picks_.anchor_path().empty());
}

TEST_F(DeleteRowsTest, RemovingTheCurrentAndLastRowsLoadsTheNewLastRow) {
    AddRows("abcde");
    SetCurrentRowIndex(3);
    Pick({3, 4});
    DeletePickedRows(playlist_, picks_, hooks_);
    EXPECT_EQ(Order(), "abc");
    // Three rows remain, so index 3 is past the end and row 2 is loaded instead. There is one load
    // for the whole removal, not one per row.
    EXPECT_EQ(loads_, (std::vector<int32_t>{2}));
}

TEST_F(DeleteRowsTest, RemovingEveryRowClearsThePlaylist) {
    AddRows("a");
    SetCurrentRowIndex(0);
    Pick({0});
    // Emptying the playlist goes through clear_playlist, and nothing is loaded because no row is
    // left.
    DeletePickedRows(playlist_, picks_, hooks_);
    EXPECT_EQ(clears_, 1);
    EXPECT_TRUE(playlist_.empty());
    EXPECT_EQ(CurrentRowIndex(), -1);
    EXPECT_TRUE(loads_.empty());
}

TEST_F(DeleteRowsTest, DeleteKeyAsksForTwoOrMoreRemovesOneAtOnceOrTheCurrentRow) {
    AddRows("abcd");
    SetCurrentRowIndex(1);
    Pick({0, 2, 3});
    // The return value is the number of rows waiting for confirmation; 0 means that nothing needs
    // asking, whether a row was removed or not.
    EXPECT_EQ(ApplyPlaylistDeleteKey(playlist_, picks_, hooks_), 3);
    EXPECT_EQ(Order(), "abcd") << "nothing removed before the confirmation";

    picks_.Clear();
    Pick({3});
    EXPECT_EQ(ApplyPlaylistDeleteKey(playlist_, picks_, hooks_), 0);
    EXPECT_EQ(Order(), "abc");

    // The previous removal emptied the picks, so the key falls back to the current row 1, "b".
    // Then "c" moves into index 1 and is loaded there.
    EXPECT_EQ(ApplyPlaylistDeleteKey(playlist_, picks_, hooks_), 0);
    EXPECT_EQ(Order(), "ac") << "no picks: the current row goes";
    EXPECT_EQ(loads_, (std::vector<int32_t>{1})) << "the row that took its place";

    SetCurrentRowIndex(-1);
    EXPECT_EQ(ApplyPlaylistDeleteKey(playlist_, picks_, hooks_), 0);
    EXPECT_EQ(Order(), "ac") << "no picks, no current row: nothing";
}

TEST_F(DeleteRowsTest, RowFollowingCurrentLoadsRenumbersOrClears) {
    AddRows("abc");
    SetCurrentRowIndex(2);
    // Row 0 goes and the current index drops from 2 to 1. The next call removes that current last
    // row, so row 0 is loaded; index 5 is outside and changes nothing; the final call removes the
    // only row and so clears.
    RemoveRowFollowingCurrent(playlist_, 0, hooks_);
    EXPECT_EQ(CurrentRowIndex(), 1);
    RemoveRowFollowingCurrent(playlist_, 1, hooks_);
    EXPECT_EQ(loads_, (std::vector<int32_t>{0})) << "the new last row";
    RemoveRowFollowingCurrent(playlist_, 5, hooks_);
    EXPECT_EQ(Order(), "b");
    RemoveRowFollowingCurrent(playlist_, 0, hooks_);
    EXPECT_EQ(clears_, 1);
}

TEST_F(DeleteRowsTest, NotesAreKeptUnderTheMediaKeyAndOnlySuchRemovalsCanBeUndone) {
    const std::filesystem::path file = temp_.Path() / "shot.mov";
    // A real file on disk lets the test show that removing the row leaves it there.
    testsupport::WriteWholeFile(file, "not really a movie");
    PlaylistItem noted = PlaylistItemForPath(file.string());
    noted.display_name = "shot";
    noted.notes = "fix the sky";
    // The edit buffer counts as the current note, so it is given the same text as notes.
    SetNoteEditBuffer(noted, noted.notes);
    noted.thumb_texture = 0;
    playlist_.AppendRowAsIs(noted);
    AddRows("b");

    // The row without notes goes first, while no removal is recorded yet; after the noted row an
    // undo would already be on offer and this check would prove nothing.
    RemoveRowWithNotice(playlist_, 1, hooks_);
    EXPECT_FALSE(LastPlaylistRowRemoval().available) << "a row without notes leaves no undo";
    EXPECT_EQ(PlaylistNotesNotice().kind, 0);

    const RowUndoStep step = RemoveRowWithNotice(playlist_, 0, hooks_);
    EXPECT_TRUE(step.notes_kept);
    EXPECT_TRUE(std::filesystem::exists(file)) << "removing a row never deletes its file";
    EXPECT_EQ(playlist_.KeptNotesCount(MediaKeyOf(file.string())), 1);
    // An ASSERT, because the removed row is read from the record next and means nothing unless one
    // is available.
    ASSERT_TRUE(LastPlaylistRowRemoval().available);
    EXPECT_EQ(LastPlaylistRowRemoval().step.removed.notes, "fix the sky");
    EXPECT_EQ(PlaylistNotesNotice().kind, 1);
    EXPECT_EQ(PlaylistNotesNotice().text, "shot removed \xC2\xB7 1 note kept");
    EXPECT_EQ(PlaylistNotesNotice().media_key, MediaKeyOf(file.string()));
}

TEST_F(DeleteRowsTest, WhatARowRemovalWouldPutAsideCountsDrawnFramesEditsKeptNotesAndPictures) {
    PlaylistItem row = PlaylistItemForPath("/m/a.mov");
    row.annotations[10].strokes.push_back(Stroke{});
    row.annotations[20].strokes.push_back(Stroke{});
    // Subscripting alone creates the entry, with no strokes in it, so frames 10 and 20 count and
    // frame 30 does not.
    row.annotations[30];  // a frame whose drawings were all erased
    row.notes = " \n ";
    playlist_.AppendRowAsIs(row);
    EXPECT_EQ(RowNotesAtRiskCount(playlist_, 0), 2) << "a blank note counts nothing";

    SetNoteEditBuffer(playlist_.at(0), "typed, not yet taken");
    EXPECT_EQ(RowNotesAtRiskCount(playlist_, 0), 3) << "the edit buffer is the current note";

    PlaylistItem pictured = PlaylistItemForPath("/m/b.mov");
    pictured.attachments.push_back(NoteAttachment{});
    playlist_.AppendRowAsIs(pictured);
    // The picture alone makes the count 1; the text already kept under the same media key then
    // raises it to 2.
    EXPECT_EQ(RowNotesAtRiskCount(playlist_, 1), 1);
    playlist_.kept_notes[MediaKeyOf("/m/b.mov")].text = "kept before";
    EXPECT_EQ(RowNotesAtRiskCount(playlist_, 1), 2);

    // Indices on either side of the two rows give 0 instead of reading outside the list.
    EXPECT_EQ(RowNotesAtRiskCount(playlist_, -1), 0);
    EXPECT_EQ(RowNotesAtRiskCount(playlist_, 2), 0);
}

TEST(KeptNotesTexts, CountsRemovedAndRestoredNotices) {
    KeptNotesSummary both;
    both.notes = 1;
    both.drawings = 2;
    EXPECT_EQ(RemovedNoticeText("SH010", both), "SH010 removed \xC2\xB7 1 note \xC2\xB7 2 drawings kept");
    EXPECT_EQ(RestoredNoticeText("SH010", both), "1 note \xC2\xB7 2 drawings restored for SH010");
    // When both counts are zero the text still names notes, so it is never empty.
    EXPECT_EQ(KeptCountsText(0, 0), "0 notes");
    RowDrawings drawings;
    drawings[20].strokes.push_back(Stroke{});
    drawings[10].strokes.push_back(Stroke{});
    drawings[15];
    // Frame 20 was added before 10, yet the result is in ascending order, and the empty frame 15
    // is left out. One note plus these two drawings gives the 3 below.
    EXPECT_EQ(DrawnFrames(drawings), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(NotesDrawingsCount("note", drawings), 3);
    EXPECT_EQ(NotesDrawingsPair(" \t\n", drawings).notes, 0);
}

TEST_F(DeleteRowsTest, AutomationRemovalOfTheLastCurrentRowStopsPlayback) {
    AddRows("ab");
    SetCurrentRowIndex(1);
    bool playing = true;
    // Gives track 0 a movie and a file list, so the checks after the last removal can see both
    // being released.
    TrackMovies().SetMovie(0, true, "/shots/a.mov");
    TrackClipFiles(0).Assign({"/shots/a.mov"});

    EXPECT_TRUE(RemovePlaylistRowForAutomation(playlist_, 0, playing, hooks_));
    EXPECT_EQ(CurrentRowIndex(), 0) << "a row above the current one renumbers it";
    // An index outside the list is reported as false and must not touch the playlist or playback.
    EXPECT_FALSE(RemovePlaylistRowForAutomation(playlist_, 4, playing, hooks_));
    EXPECT_TRUE(RemovePlaylistRowForAutomation(playlist_, 0, playing, hooks_));
    EXPECT_TRUE(playlist_.empty());
    EXPECT_EQ(CurrentRowIndex(), -1);
    EXPECT_FALSE(TrackMovies().movie_a.load()) << "track A holds no movie";
    EXPECT_TRUE(TrackClipFiles(0).IsEmpty());
    // The flag is passed in as a variable and switched off by the removal that empties the
    // playlist; it is the caller's own playing state that changes.
    EXPECT_FALSE(playing);
    EXPECT_TRUE(loads_.empty());
}

TEST_F(DeleteRowsTest, AutomationRemovalOfTheCurrentRowLoadsItsSuccessor) {
    AddRows("abc");
    SetCurrentRowIndex(1);
    bool playing = true;
    EXPECT_TRUE(RemovePlaylistRowForAutomation(playlist_, 1, playing, hooks_));
    // After "b" goes, "c" has index 1, so the same number is loaded again and playback continues.
    EXPECT_EQ(loads_, (std::vector<int32_t>{1}));
    EXPECT_TRUE(playing);
}

}  // namespace

// Undo of a removal that kept notes, from the notes notice.
class UndoRowRemovalTest : public DeleteRowsTest {
protected:
    UndoRowRemovalHooks undo_;
    // Row and path pairs that the undo asked to have looked at again, in call order.
    std::vector<std::pair<int32_t, std::string>> path_requests_;

    void SetUp() override {
        // The base part must run first: it fills hooks_.load_row, which is copied on the next
        // line. Sharing that hook puts loads made by an undo into loads_ as well.
        DeleteRowsTest::SetUp();
        undo_.load_row = hooks_.load_row;
        undo_.queue_row_path_request = [this](int32_t row, const std::string& path) {
            path_requests_.push_back({row, path});
        };
    }
    // Five rows a..e; those named in `noted` carry a note.
    void AddNotedRows(const std::string& names, const std::string& noted) {
        for (char name : names) {
            PlaylistItem row = PlaylistItemForPath(std::string("/m/") + name + ".mov");
            // The note goes into both the field and the edit buffer, so the removal has something
            // to keep and can be undone.
            if (noted.find(name) != std::string::npos) {
                row.notes = std::string("note ") + name;
                SetNoteEditBuffer(row, row.notes);
            }
            playlist_.AppendRowAsIs(row);
        }
    }
};

TEST_F(UndoRowRemovalTest, TheCurrentRowComesBackInItsPlaceAndIsCurrentAgain) {
    AddNotedRows("abcde", "c");
    SetCurrentRowIndex(2);
    // Removing the current "c" loads "d" at index 2. The undo puts "c" back at 2 and loads it
    // again, so the last recorded load is 2.
    RemoveRowFollowingCurrent(playlist_, 2, hooks_);
    EXPECT_EQ(Order(), "abde");
    EXPECT_TRUE(RowRemovalUndoOffered(playlist_, NotesNoticeClock()));

    ASSERT_TRUE(UndoRowRemoval(playlist_, undo_));
    EXPECT_EQ(Order(), "abcde");
    EXPECT_EQ(playlist_.at(2).notes, "note c");
    EXPECT_EQ(CurrentRowIndex(), 2);
    EXPECT_EQ(loads_.back(), 2);
    EXPECT_TRUE(playlist_.kept_notes.empty()) << "the key had no kept notes before the removal";
    EXPECT_EQ(path_requests_, (std::vector<std::pair<int32_t, std::string>>{{2, "/m/c.mov"}}));
    EXPECT_EQ(PlaylistNotesNotice().kind, 0);
    EXPECT_FALSE(UndoRowRemoval(playlist_, undo_)) << "one removal is undone once";
}

TEST_F(UndoRowRemovalTest, ANotCurrentRowComesBackAndTheSameClipStaysCurrent) {
    AddNotedRows("abc", "a");
    SetCurrentRowIndex(2);
    RemoveRowFollowingCurrent(playlist_, 0, hooks_);
    // The index follows the clip "c": 2 before the removal, 1 after it, and 2 again once "a" is
    // back above it.
    EXPECT_EQ(CurrentRowIndex(), 1);
    const size_t loads_before = loads_.size();

    ASSERT_TRUE(UndoRowRemoval(playlist_, undo_));
    EXPECT_EQ(Order(), "abc");
    EXPECT_EQ(CurrentRowIndex(), 2) << "the clip that was current stays current";
    EXPECT_EQ(loads_.size(), loads_before) << "nothing is loaded for a row that was not current";
}

// Kept notes replaced wholesale since the removal (a merge of notes read from a
// session or playlist) end the chance to undo, even when the same entries are
// kept as before.
TEST_F(UndoRowRemovalTest, KeptNotesReplacedSinceTheRemovalEndTheChanceToUndo) {
    AddNotedRows("abc", "a");
    RemoveRowWithNotice(playlist_, 0, hooks_);
    ASSERT_TRUE(RowRemovalUndoOffered(playlist_, NotesNoticeClock()));
    playlist_.MergeNotesJson(nlohmann::json::array({{{"path", "/m/a.mov"}, {"notes", "from the session"}}}));
    // The count is still one, so a refused undo cannot be explained by an entry having been added
    // or lost.
    ASSERT_EQ(playlist_.kept_notes.size(), 1u);
    EXPECT_FALSE(RowRemovalUndoOffered(playlist_, NotesNoticeClock()));
    EXPECT_FALSE(UndoRowRemoval(playlist_, undo_));
    EXPECT_EQ(Order(), "bc");
}

TEST_F(UndoRowRemovalTest, TheNoticeRunsOutAndFadesInItsLastSecond) {
    // Kind 1 lasts eight seconds: at 107.5 half of the last second remains, so alpha is 0.5. Kind
    // 2 lasts five, so its fade starts at 104. Kind 0 is no notice and stays invisible even at its
    // own time.
    RowNotesNotice notice;
    notice.kind = 1;
    notice.time = 100.0;
    EXPECT_FLOAT_EQ(NoticeAlpha(notice, 106.9), 1.0f);
    EXPECT_NEAR(NoticeAlpha(notice, 107.5), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(NoticeAlpha(notice, 108.0), 0.0f);
    notice.kind = 2;
    EXPECT_FLOAT_EQ(NoticeAlpha(notice, 104.0), 1.0f);
    EXPECT_FLOAT_EQ(NoticeAlpha(notice, 105.0), 0.0f);
    notice.kind = 0;
    EXPECT_FLOAT_EQ(NoticeAlpha(notice, 100.0), 0.0f);

    AddNotedRows("ab", "a");
    RemoveRowWithNotice(playlist_, 0, hooks_);
    // The clock value is passed in, so expiry is tested without waiting. The chance to undo ends
    // together with the notice.
    EXPECT_FALSE(RowRemovalUndoOffered(playlist_, PlaylistNotesNotice().time + 8.0)) << "run out";
}
