// What a note editor's typing does to its row: the note, its passage, the
// change marks, and notes longer than the edit buffer kept whole.
#include <gtest/gtest.h>

#include <string>

#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/note_commit.h"

namespace {

// Checks how edited text reaches a playlist row together with the marked passage. The tests fill
// the edit buffer or change the row's note directly, call SyncNoteRangeWithText, and read the row
// back; the result tells whether anything was committed. Both use the same timeline facts, a
// current row marked from 10 to 40 in a clip of 100 frames.
NoteTimelineFacts MarkedTenToForty() {
    NoteTimelineFacts facts;
    facts.current_row = true;
    facts.in_point = 10;
    facts.out_point = 40;
    facts.frame_count = 100;
    return facts;
}

TEST(NoteCommit, TypingCommitsTheNoteWithThePassageAndMarksThePlaylistChanged) {
    PlaylistManager playlist;
    playlist.AppendRowAsIs(PlaylistItemForPath("/s/a.mov"));
    SetNoteEditTarget(playlist, 0);
    SetNoteEditBuffer(playlist.at(0), "Too dark");
    // The count is not read from this playlist object, so it is compared with a value taken just
    // before and not with a fixed number.
    const uint64_t before = PlaylistUnsavedChanges().change_count;

    EXPECT_TRUE(SyncNoteRangeWithText(playlist, 0, MarkedTenToForty()));
    EXPECT_EQ(playlist.at(0).notes, "Too dark");
    EXPECT_EQ(playlist.at(0).note_in, 10);
    EXPECT_EQ(playlist.at(0).note_out, 40);
    EXPECT_GT(PlaylistUnsavedChanges().change_count, before);
    EXPECT_FALSE(SyncNoteRangeWithText(playlist, 0, MarkedTenToForty())) << "nothing new to commit";
    EXPECT_FALSE(SyncNoteRangeWithText(playlist, 5, MarkedTenToForty()));
}

TEST(NoteCommit, ALongNoteEditedWholeKeepsItsTailAndItsBufferEndsOnACharacter) {
    PlaylistManager playlist;
    PlaylistItem row = PlaylistItemForPath("/s/a.mov");
    // "é" is two bytes: the buffer's 16,383 bytes end inside one of them.
    std::string text = "ab";
    while (text.size() < kNoteEditBufferSize + 100) text += "\u00e9";
    row.notes = text;
    // A passage other than the marked 10 to 40, so the check for 3 below shows that a note's own
    // passage is kept.
    row.note_in = 3;
    row.note_out = 9;
    SetNoteEditBuffer(row, row.notes);
    playlist.AppendRowAsIs(row);

    playlist.at(0).notes += " end";
    EXPECT_TRUE(SyncNoteRangeWithText(playlist, 0, MarkedTenToForty(), true));
    EXPECT_EQ(playlist.at(0).notes, text + " end");
    EXPECT_EQ(playlist.at(0).note_in, 3);
    const std::string cut = NoteEditBufferText(playlist.at(0));
    // After "ab" every character starts at an even offset. The one at 16,382 would need bytes
    // 16,382 and 16,383, but the text ends after 16,383 bytes, so it is left out whole and 16,382
    // bytes remain.
    EXPECT_EQ(cut.size(), kNoteEditBufferSize - 2) << "cut before the split character";
    EXPECT_EQ(PlaylistItemNoteText(playlist.at(0)), text + " end") << "the saved note is the whole one";

    playlist.at(0).notes.clear();
    EXPECT_TRUE(SyncNoteRangeWithText(playlist, 0, MarkedTenToForty(), true));
    EXPECT_EQ(playlist.at(0).note_in, -1) << "an emptied note loses its passage";
}

}  // namespace
