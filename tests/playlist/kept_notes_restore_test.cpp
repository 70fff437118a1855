// A removed row's notes wait under its media key and come back on the next
// restore pass once a row of the same media is in the playlist again.
#include <gtest/gtest.h>

#include <string>

#include "model/playlist_item_note.h"
#include "playlist/kept_notes.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/support/temp_dir.h"

namespace {

Stroke Dot(float x) {
    Stroke stroke;
    stroke.points = {{x, 0.5f, 1.0f}};
    return stroke;
}

// Builds a row with a note, the passage 2..6 and one stroke on each frame from 0 up. The strokes
// depend only on the frame number, so two rows made this way carry equal strokes on the frames
// they share.
PlaylistItem NotedRow(const std::string& path, const std::string& note, int32_t drawn_frames) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.notes = note;
    // The note and its edit buffer are separate copies, so both are filled, as they would be for a
    // note typed by the user.
    SetNoteEditBuffer(row, note);
    row.note_in = 2;
    row.note_out = 6;
    for (int32_t frame = 0; frame < drawn_frames; ++frame) row.annotations[frame].strokes = {Dot(0.1f * frame)};
    return row;
}

class KeptNotesRestoreTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    void SetUp() override {
        // The record of unsaved changes lives outside playlist_, so marks left by one test would
        // otherwise be seen by the next.
        PlaylistUnsavedChanges() = UnsavedChanges{};
        // Changes then only count, so a test sees every autosave as one step.
        playlist_.autosave_thread_on = 1;
    }
    // Tests read this before and after a step; the difference is the number of autosaves the step
    // asked for.
    int64_t AutoSaves() const { return playlist_.change_count.load(); }
};

TEST_F(KeptNotesRestoreTest, RowWithoutRealNotesKeepsNothing) {
    // The row still has the passage 2..6, but a passage without note text or drawings is not worth
    // an entry.
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", " \n\t", 0));
    playlist_.at(0).annotations[4].strokes = {};  // a frame without strokes is no drawing
    const KeptNotesSummary summary = playlist_.EraseKeepingNotes(0);
    EXPECT_EQ(summary.row, 0);
    EXPECT_EQ(summary.key, "/a/clip.mov");
    EXPECT_EQ(summary.total, 0);
    EXPECT_TRUE(playlist_.kept_notes.empty());
    EXPECT_EQ(playlist_.size(), 0u);
    EXPECT_EQ(playlist_.EraseKeepingNotes(0).row, -1) << "out of range";
}

TEST_F(KeptNotesRestoreTest, SequenceNotesComeBackForAnyFrameFileOfTheSequence) {
    PlaylistItem row = NotedRow("/shots/SH010/plate.1001.exr", "Too dark", 2);
    row.x_tracking.Edit().shot_name = "SH010";
    NoteAttachment attachment;
    attachment.sha256 = std::string(64, 'a');
    row.attachments.push_back(attachment);
    playlist_.AppendRowAsIs(row);
    const KeptNotesSummary kept = playlist_.EraseKeepingNotes(0);
    EXPECT_EQ(kept.notes, 1);
    EXPECT_EQ(kept.drawings, 2);
    // One note and two drawn frames make 3. The attachment is kept as well but is not part of the
    // total.
    EXPECT_EQ(kept.total, 3);
    EXPECT_EQ(kept.shot, "SH010");
    EXPECT_EQ(playlist_.KeptNotesCount(MediaKeyOf("/shots/SH010/plate.1001.exr")), 3);

    // Another spelling of the media of another sequence does not take them.
    playlist_.AppendRowAsIs(PlaylistItemForPath("/shots/sh010/plate.1001.exr"));
    // Frame 1017 shares the key /shots/SH010/plate.#.exr with the removed 1001. The row before it
    // differs in letter case and so has another key.
    playlist_.AppendRowAsIs(PlaylistItemForPath(R"(/shots/SH010/plate.1017.exr)"));
    // Cleared by hand to show that a matching row alone does not start a restore.
    playlist_.restore_pending = 0;
    EXPECT_TRUE(playlist_.RestoreKeptNotes().empty()) << "nothing runs without restore pending";

    playlist_.restore_pending = 1;
    // Read just before the pass, so the check below shows one autosave for the whole restore.
    const int64_t saves = AutoSaves();
    const std::vector<KeptNotesSummary> restored = playlist_.RestoreKeptNotes();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].row, 1);
    EXPECT_EQ(restored[0].total, 3);
    EXPECT_EQ(AutoSaves(), saves + 1);

    const PlaylistItem& back = playlist_.at(1);
    EXPECT_EQ(back.notes, "Too dark");
    EXPECT_EQ(NoteEditBufferText(back), "Too dark");
    EXPECT_EQ(back.note_in, 2);
    EXPECT_EQ(back.note_out, 6);
    EXPECT_EQ(back.attachments.size(), 1u);
    EXPECT_EQ(FramesWithDrawings(back.annotations), 2);
    EXPECT_TRUE(playlist_.at(0).notes.empty());
    // Restoring moves the notes: the entry is gone once a row has them.
    EXPECT_TRUE(playlist_.kept_notes.empty());

    const UnsavedChanges& changes = PlaylistUnsavedChanges();
    EXPECT_EQ(changes.list_a, std::vector<uint64_t>{1});
    EXPECT_EQ(changes.dirty, 0) << "a restore marks the row but leaves the dirty flag to the caller";
}

TEST_F(KeptNotesRestoreTest, NotesOfMediaShownTwiceGoToTheFirstRowOnceWithoutRepeats) {
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", "Shared note", 1));
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", "Second note", 1));
    playlist_.AppendRowAsIs(PlaylistItemForPath("/a/clip.mov"));
    // Erasing index 1 moves the third row up, so the playlist is now the noted row and then a
    // plain one. The notes go to the first match although it has a note of its own and the second
    // has none.
    playlist_.EraseKeepingNotes(1);
    playlist_.RestoreKeptNotes();

    const PlaylistItem& first = playlist_.at(0);
    EXPECT_EQ(first.notes, "Shared note\n\nSecond note");
    // NotedRow drew the same dot on frame 0 of both rows, so the kept stroke matches the one
    // already there.
    ASSERT_EQ(first.annotations.at(0).strokes.size(), 1u) << "the same stroke is not drawn twice";
    EXPECT_TRUE(playlist_.at(1).notes.empty());
    EXPECT_TRUE(playlist_.RestoreKeptNotes().empty());
}

TEST_F(KeptNotesRestoreTest, LongRestoredNoteFillsTheEditBufferWithItsStart) {
    // 20000 characters are more than the edit buffer holds.
    const std::string long_note(20000, 'n');
    playlist_.AppendRowAsIs(NotedRow("/a/clip.mov", long_note, 0));
    playlist_.EraseKeepingNotes(0);
    playlist_.AppendRowAsIs(PlaylistItemForPath("/a/clip.mov"));
    playlist_.RestoreKeptNotes();
    EXPECT_EQ(playlist_.at(0).notes, long_note);
    // One place in the buffer is left for the terminating zero.
    EXPECT_EQ(NoteEditBufferText(playlist_.at(0)).size(), kNoteEditBufferSize - 1);
    // The note text is still the full one, so the shortened buffer must not be taken for an edit
    // that cut the note.
    EXPECT_EQ(PlaylistItemNoteText(playlist_.at(0)), long_note);
}

TEST_F(KeptNotesRestoreTest, InvalidKeptPassageGivesWayToTheNextOne) {
    // The first pair is reversed and the second ends beyond the accepted range. In both rounds the
    // passage 2..6 of the second row has to fill the entry.
    for (auto [in, out] : {std::pair{5, 3}, std::pair{1, 10'000'001}}) {
        // A manager for each round, so the entry kept in the first does not take part in the
        // second.
        PlaylistManager playlist;
        PlaylistItem first = NotedRow("/a/clip.mov", "one", 0);
        first.note_in = in;
        first.note_out = out;
        playlist.AppendRowAsIs(first);
        playlist.AppendRowAsIs(NotedRow("/a/clip.mov", "two", 0));  // passage 2..6
        playlist.EraseKeepingNotes(0);
        // Index 0 again, because the second row moved up when the first was erased.
        playlist.EraseKeepingNotes(0);
        const KeptNotes& entry = playlist.kept_notes.at("/a/clip.mov");
        EXPECT_EQ(entry.note_in, 2) << in << ".." << out;
        EXPECT_EQ(entry.note_out, 6);
    }
}

TEST_F(KeptNotesRestoreTest, DeletingNotesOfMediaClearsRowsAndEntry) {
    int64_t saves = AutoSaves();
    EXPECT_EQ(playlist_.DeleteNotesOfMedia("").total, 0);
    EXPECT_EQ(AutoSaves(), saves) << "an empty key changes nothing";
    EXPECT_EQ(playlist_.DeleteNotesOfMedia("/nothing.mov").total, 0);
    // A key that matches nothing still counts as one change; only the empty key is turned away
    // before that.
    EXPECT_EQ(AutoSaves(), saves + 1);

    playlist_.AppendRowAsIs(NotedRow("/a/plate.0001.exr", "Row note", 2));
    playlist_.AppendRowAsIs(NotedRow("/a/plate.0002.exr", "Gone", 1));
    // Now the sequence has notes in two places: on the remaining row and in the kept entry.
    // Deleting must reach both.
    playlist_.EraseKeepingNotes(1);
    playlist_.AppendRowAsIs(PlaylistItemForPath("/b/other.mov"));
    const KeptNotesSummary deleted = playlist_.DeleteNotesOfMedia(MediaKeyOf("/a/plate.0001.exr"));
    EXPECT_EQ(deleted.row, 0);
    // One note comes from the row and one from the kept entry. The drawings add up the same way: 2
    // + 1 = 3.
    EXPECT_EQ(deleted.notes, 2);
    EXPECT_EQ(deleted.drawings, 3);
    EXPECT_TRUE(playlist_.kept_notes.empty());
    const PlaylistItem& row = playlist_.at(0);
    EXPECT_TRUE(row.notes.empty());
    // The edit buffer has to be emptied too, or the deleted text would remain there.
    EXPECT_TRUE(NoteEditBufferText(row).empty());
    EXPECT_TRUE(row.annotations.empty());
    EXPECT_EQ(row.note_in, -1);
}

TEST_F(KeptNotesRestoreTest, TrackBDrawingsMoveToARowAndLeaveNoEmptyEntry) {
    const std::string key = MediaKeyOf("/b/clip.mov");
    playlist_.restore_pending = 0;
    // Asking for the drawings of an unknown key creates its entry with the given path and returns
    // the map to draw into. The call also sets restore_pending, so a later pass can bring the
    // strokes to a row.
    playlist_.KeptDrawingsFor(key, "/b/clip.mov")[3].strokes = {Dot(0.3f)};
    EXPECT_EQ(playlist_.restore_pending, 1);
    EXPECT_EQ(playlist_.kept_notes.at(key).path, "/b/clip.mov");

    RowDrawings row_drawings;
    // With the drawings moved out nothing is left in the entry, so it is removed, and the second
    // call below finds nothing and returns false.
    EXPECT_TRUE(playlist_.MoveKeptDrawingsToRow(key, row_drawings));
    EXPECT_EQ(row_drawings.at(3).strokes.size(), 1u);
    EXPECT_TRUE(playlist_.kept_notes.empty());
    EXPECT_FALSE(playlist_.MoveKeptDrawingsToRow(key, row_drawings));

    // An entry with a note keeps the note and gives up only its drawings.
    playlist_.KeptDrawingsFor(key, "/b/clip.mov")[3].strokes = {Dot(0.4f)};
    playlist_.kept_notes.at(key).text = "keep me";
    EXPECT_TRUE(playlist_.MoveKeptDrawingsToRow(key, row_drawings));
    EXPECT_TRUE(playlist_.kept_notes.at(key).drawings.empty());
    // row_drawings still holds the dot at 0.3 from the first move, so the one at 0.4 joins it.
    // Moving merges into the frame and does not replace it.
    EXPECT_EQ(row_drawings.at(3).strokes.size(), 2u);
}

}  // namespace
