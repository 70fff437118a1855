// The loop's playlist fingerprint tick keeps the baseline the close path
// reads: a close after a change the fingerprint leaves out (a decision) must
// not ask about notes, one after a note edit must.
#include "app/notes/save_notes_close.h"

#include <gtest/gtest.h>

#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/notes_fingerprint.h"

namespace {

class PlaylistFingerprintTick : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        Playlist().clear();
        PlaylistUnsavedChanges() = UnsavedChanges{};
        PlayerNotesBaseline() = NotesBaseline{};
    }
    static void Change(uint64_t row) {
        UnsavedChanges& changes = PlaylistUnsavedChanges();
        changes.MarkItem(row);
        changes.dirty = 1;
    }
    static void LoadCleanPlaylist() {
        Playlist().autosave_thread_on = 1;
        PlaylistItem row = PlaylistItemForPath("/m/sh010.mov");
        row.notes = "sky too warm";
        SetNoteEditBuffer(row, row.notes);
        Playlist().AppendRowAsIs(row);
        ++PlaylistUnsavedChanges().change_count;
    }
};

TEST_F(PlaylistFingerprintTick, TheBaselineItTakesWhileCleanIsTheOneTheCloseCompares) {
    LoadCleanPlaylist();
    TickPlaylistFingerprint(5.0);

    Playlist().at(0).status = 1;
    Change(0);
    TickPlaylistFingerprint(7.0);  // unsaved changes: the clean baseline stays
    EXPECT_FALSE(NotesChangedSinceBaseline()) << "a decision alone does not hold the close";

    SetNoteEditBuffer(Playlist().at(0), "sky too warm, grain too strong");
    Change(0);
    TickPlaylistFingerprint(9.0);
    EXPECT_TRUE(NotesChangedSinceBaseline()) << "an unsaved note edit holds the close";
}

}  // namespace
