// The notes fingerprint and its clean baseline: what makes the close ask
// about notes, and what does not.
#include "review/notes/notes_fingerprint.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

// Checks how a hash of the playlist's notes, compared with a remembered baseline, decides whether
// closing asks about notes. The tests play the part of the frame loop: they change the playlist,
// move the shared change count and dirty flag, then call UpdateNotesBaseline with a made-up time
// in seconds. NotesChangedSinceBaseline then compares the notes with the baseline. The change
// record is shared by the process, so the fixture resets it before and after each test.
class NotesFingerprintTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlaylistUnsavedChanges() = UnsavedChanges{};
        playlist_.autosave_thread_on = 1;
        PlaylistItem row = PlaylistItemForPath("/m/a.mov");
        row.notes = "sky";
        // The buffer starts out equal to the note, so a case that alters one of them shows that
        // this one counts by itself.
        SetNoteEditBuffer(row, row.notes);
        playlist_.AppendRowAsIs(row);
    }
    void TearDown() override { PlaylistUnsavedChanges() = UnsavedChanges{}; }

    // Stands for a user edit: the count moves and the playlist turns dirty. The caller still has
    // to change the row itself.
    void Edit() {
        UnsavedChanges& changes = PlaylistUnsavedChanges();
        ++changes.change_count;
        changes.dirty = 1;
    }
    // Here a save moves the count as well as clearing the flag; the last test covers a save that
    // clears the flag alone.
    void Save() {
        ++PlaylistUnsavedChanges().change_count;
        PlaylistUnsavedChanges().dirty = 0;
    }

    PlaylistManager playlist_;
    NotesBaseline baseline_;
};

TEST_F(NotesFingerprintTest, CoversNotesDrawingsGuestsPicturesAndKeptNotesButNotTheStatus) {
    const uint64_t before = NotesFingerprint(playlist_);
    struct Case {
        const char* what;
        void (*change)(PlaylistManager&);
        bool changes;
    };
    const Case cases[] = {
        {"the note", [](PlaylistManager& p) { p.at(0).notes = "sea"; }, true},
        {"the edit buffer", [](PlaylistManager& p) { SetNoteEditBuffer(p.at(0), "skies"); }, true},
        {"a stroke", [](PlaylistManager& p) { p.at(0).annotations[4].strokes.push_back(Stroke{}); }, true},
        {"an empty frame", [](PlaylistManager& p) { p.at(0).annotations[4]; }, false},
        {"a guest note", [](PlaylistManager& p) { p.at(0).guest_notes.push_back(GuestNote{}); }, true},
        {"a picture", [](PlaylistManager& p) { p.at(0).attachments.push_back(NoteAttachment{}); }, true},
        {"kept notes", [](PlaylistManager& p) { p.kept_notes["k"].text = "kept"; }, true},
        {"the status", [](PlaylistManager& p) { p.at(0).status = 1; }, false},
        {"the passage", [](PlaylistManager& p) { p.at(0).note_in = 3; }, false},
    };
    for (const Case& c : cases) {
        // A new playlist for each case keeps one change from leaking into the next. Its row is a
        // copy of the fixture's row, so without the change its fingerprint would equal the one
        // taken before.
        PlaylistManager copy;
        copy.autosave_thread_on = 1;
        copy.AppendRowAsIs(playlist_.CopyItemAt(0));
        c.change(copy);
        EXPECT_EQ(NotesFingerprint(copy) != before, c.changes) << c.what;
    }
}

TEST_F(NotesFingerprintTest, TheBaselineFollowsTheCleanPlaylistOnly) {
    UpdateNotesBaseline(baseline_, playlist_, 10.0);
    EXPECT_FALSE(NotesChangedSinceBaseline(baseline_, playlist_));

    Edit();
    playlist_.at(0).notes = "sea";
    // The playlist is dirty now, so the baseline keeps the note "sky" and only marks itself
    // pending.
    UpdateNotesBaseline(baseline_, playlist_, 20.0);
    EXPECT_TRUE(baseline_.pending);
    EXPECT_TRUE(NotesChangedSinceBaseline(baseline_, playlist_)) << "an unsaved note change asks at close";

    Save();
    // Only 0.1 seconds after the previous call, yet the baseline has to move: the first clean
    // update after unsaved changes does not sit out the one-second limit.
    UpdateNotesBaseline(baseline_, playlist_, 20.1);
    EXPECT_FALSE(NotesChangedSinceBaseline(baseline_, playlist_)) << "the save is the new baseline at once";

    Edit();
    playlist_.at(0).status = 2;
    UpdateNotesBaseline(baseline_, playlist_, 30.0);
    EXPECT_FALSE(NotesChangedSinceBaseline(baseline_, playlist_)) << "a status alone never asks about notes";
}

TEST_F(NotesFingerprintTest, TheBaselineIsRetakenAtMostOnceASecondAndNeverWaits) {
    UpdateNotesBaseline(baseline_, playlist_, 10.0);
    playlist_.at(0).notes = "changed outside the change count";
    // The count moves while dirty stays 0, so the baseline is out of date on a clean playlist and
    // only the time limit holds it back.
    ++PlaylistUnsavedChanges().change_count;
    UpdateNotesBaseline(baseline_, playlist_, 10.5);
    EXPECT_EQ(baseline_.time, 10.0);
    // Exactly one second after 10.0, which is already enough: the limit includes its end.
    UpdateNotesBaseline(baseline_, playlist_, 11.0);
    EXPECT_EQ(baseline_.time, 11.0);

    ++PlaylistUnsavedChanges().change_count;
    std::promise<void> held, release;
    // The lock is held from a second thread because RowMutex is recursive: taken on this thread,
    // it would not keep the update out.
    std::thread holder([&] {
        std::lock_guard lock(playlist_.RowMutex);
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the update could run before the other thread has the lock, and the busy
    // case would not be tested.
    held.get_future().wait();
    UpdateNotesBaseline(baseline_, playlist_, 50.0);
    EXPECT_EQ(baseline_.time, 11.0) << "a busy playlist waits for the next frame";
    release.set_value();
    holder.join();
    // The attempt at 50.0 left the baseline's time at 11.0, so it does not use up the second and
    // the retry 0.1 seconds later goes through.
    UpdateNotesBaseline(baseline_, playlist_, 50.1);
    EXPECT_EQ(baseline_.time, 50.1);
}

TEST_F(NotesFingerprintTest, ASaveIsTheBaselineEvenWhenTheCountMovedBeforeTheNoteChanged) {
    // A writer that counts its change before it lands: the baseline is taken
    // in between, at the new count with the old note.
    ++PlaylistUnsavedChanges().change_count;
    UpdateNotesBaseline(baseline_, playlist_, 10.0);
    playlist_.at(0).notes = "sea";
    PlaylistUnsavedChanges().dirty = 1;
    // The count is the one the baseline was taken at, so only the dirty flag tells this update
    // that something is unsaved.
    UpdateNotesBaseline(baseline_, playlist_, 12.0);
    PlaylistUnsavedChanges().dirty = 0;  // saved; a save moves no count
    UpdateNotesBaseline(baseline_, playlist_, 12.1);
    EXPECT_FALSE(NotesChangedSinceBaseline(baseline_, playlist_)) << "the notes just saved are not asked about";

    // A baseline still holding "sky" from 10.0 would match this note and hide the edit; one taken
    // at the save holds "sea" and differs.
    playlist_.at(0).notes = "sky";  // edited back to what the stale baseline held
    ++PlaylistUnsavedChanges().change_count;
    PlaylistUnsavedChanges().dirty = 1;
    UpdateNotesBaseline(baseline_, playlist_, 20.0);
    EXPECT_TRUE(NotesChangedSinceBaseline(baseline_, playlist_)) << "the change since the save is asked about";
}

}  // namespace
