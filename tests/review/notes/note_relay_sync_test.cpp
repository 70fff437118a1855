// The host's record of what the relay's web page was sent: rows are looked
// at only when marked, a full pass resends everything, notes whose row went
// are withdrawn, and journal rows wait for their edits to settle.
#include "review/notes/note_relay_sync.h"

#include <gtest/gtest.h>

#include "model/playlist_item.h"

namespace {

// The note's id is taken from the file name, so "/a/one.mov" is expected back as "one.mov".
PlaylistItem Row(const std::string& path, const std::string& notes) {
    PlaylistItem row;
    row.path = path;
    row.notes = notes;
    return row;
}

// Lists the ids in sending order. A note with empty text is a withdrawal and is shown with " -"
// after its id.
std::vector<std::string> Ids(const ReviewNotePlan& pass) {
    std::vector<std::string> ids;
    for (const SessionNote& note : pass.notes) ids.push_back(note.note_id + (note.text.empty() ? " -" : ""));
    return ids;
}

}  // namespace

TEST(ReviewNoteSync, OnlyMarkedRowsAreLookedAtAfterTheFirstFullPass) {
    ReviewNoteSync sync;
    std::vector<PlaylistItem> rows = {Row("/a/one.mov", "grain"), Row("/a/two.mov", ""), Row("/a/three.mov", "sky")};
    // The first call looks at all rows without a mark; two.mov has no words and so is not sent.
    // The last two arguments are the current time and the interval of timed passes, and 0 leaves
    // those out.
    EXPECT_EQ(Ids(NotesToSend(sync, rows, {}, false, 0.0, 0.0)), (std::vector<std::string>{"one.mov", "three.mov"}));
    EXPECT_TRUE(NotesToSend(sync, rows, {}, false, 0.1, 0.0).notes.empty()) << "nothing marked, nothing sent";

    rows[0].notes = "grain, less";
    rows[2].notes = "sky, warmer";  // changed without a mark: not looked at yet
    // Row 0 is named as a journal row, so its edit waits. The plan tells the caller when to come
    // back.
    const ReviewNotePlan planned = NotesToSend(sync, rows, {0}, false, 1.0, 0.0);
    EXPECT_TRUE(planned.notes.empty()) << "the edit settles first";
    EXPECT_DOUBLE_EQ(planned.next_pass, 1.0 + kNoteSettleSeconds);
    // The wait is still counted from 1.0. Had this edit restarted it, the note would not be due at
    // 1.8, and steady typing could hold it back without end.
    EXPECT_TRUE(NotesToSend(sync, rows, {0}, false, 1.5, 0.0).notes.empty()) << "a second edit keeps the first time";
    // No row is named this time: row 0 was remembered from the earlier calls. Row 2 has changed
    // too but stays unseen.
    EXPECT_EQ(Ids(NotesToSend(sync, rows, {}, false, 1.8, 0.0)), (std::vector<std::string>{"one.mov"}));

    // A row marked directly doesn't wait to settle; it goes out in the very next pass.
    MarkNotesRowDirty(sync, 2, kNotesRowCheck);
    EXPECT_EQ(Ids(NotesToSend(sync, rows, {}, false, 2.0, 0.0)), (std::vector<std::string>{"three.mov"}));
    // The text of row 0 is the same as was sent at 1.8, so a plain check would find nothing to
    // send.
    MarkNotesRowDirty(sync, 0, kNotesRowResend);
    EXPECT_EQ(Ids(NotesToSend(sync, rows, {}, false, 2.1, 0.0)), (std::vector<std::string>{"one.mov"}))
        << "a resend level sends an unchanged note";
}

TEST(ReviewNoteSync, ATimedPassCatchesChangesNoJournalNamed) {
    ReviewNoteSync sync;
    std::vector<PlaylistItem> rows = {Row("/a/one.mov", "grain")};
    const ReviewNotePlan first = NotesToSend(sync, rows, {}, false, 0.0, 5.0);
    EXPECT_DOUBLE_EQ(first.next_pass, 5.0);
    rows[0].notes = "grain, less";
    EXPECT_TRUE(NotesToSend(sync, rows, {}, false, 4.9, 5.0).notes.empty());
    // The pass is due at exactly 5.0, not just after it, and finds the edit without a mark.
    EXPECT_EQ(Ids(NotesToSend(sync, rows, {}, false, 5.0, 5.0)), (std::vector<std::string>{"one.mov"}));
}

TEST(ReviewNoteSync, NotesWhoseRowOrGuestNoteWentAreWithdrawnOnce) {
    ReviewNoteSync sync;
    std::vector<PlaylistItem> rows = {Row("/a/one.mov", "grain"), Row("/a/two.mov", "")};
    GuestNote guest;
    guest.note_id = "note-guest-0001";
    guest.author_id = "taker";
    guest.author_name = "Noor";
    guest.text = "too dark";
    guest.rev = 3;
    rows[1].guest_notes.push_back(guest);
    ASSERT_EQ(Ids(NotesToSend(sync, rows, {}, false, 0.0, 0.0)),
              (std::vector<std::string>{"one.mov", "note-guest-0001"}));

    // No row is marked, and the full-pass flag is false; the missing row must be noticed all the
    // same.
    rows.erase(rows.begin());
    const ReviewNotePlan gone = NotesToSend(sync, rows, {}, false, 1.0, 0.0);
    ASSERT_EQ(Ids(gone), (std::vector<std::string>{"one.mov -", "note-guest-0001"}))
        << "the lost row's note is withdrawn; the guest note moved up a place";
    // The guest note's words didn't change, but its row went from 1 to 0, so it is sent again with
    // the new index.
    EXPECT_EQ(gone.notes[1].published_index, 0);

    rows[0].guest_notes.clear();
    // The true asks for a full pass. It is needed because the row is still there and no mark says
    // that its guest note went.
    const ReviewNotePlan withdrawn = NotesToSend(sync, rows, {}, true, 2.0, 0.0);
    ASSERT_EQ(Ids(withdrawn), (std::vector<std::string>{"note-guest-0001 -"}));
    EXPECT_EQ(withdrawn.notes[0].author_id, "taker") << "a withdrawal names the guest's note as its author";
    // The last revision was 3, so the withdrawal goes out as 4.
    EXPECT_EQ(withdrawn.notes[0].version, 4) << "and follows its last revision";
    EXPECT_TRUE(NotesToSend(sync, rows, {}, true, 3.0, 0.0).notes.empty()) << "once";
}

TEST(ReviewNoteSync, PublishedDrawnFramesAreHandedOutOnce) {
    ReviewNoteSync sync;
    sync.drawn_frames = {{0, 4}, {1, 9}};
    sync.drawn_row = 2;
    // The frames go out even with no rows and no notes to send.
    const ReviewNotePlan pass = NotesToSend(sync, {}, {}, false, 0.0, 0.0);
    EXPECT_EQ(pass.drawn_frames, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {1, 9}}));
    EXPECT_EQ(pass.drawn_row, 2);
    EXPECT_TRUE(NotesToSend(sync, {}, {}, false, 0.1, 0.0).drawn_frames.empty());
}

TEST(ReviewNoteSync, APlaylistOpenedInPlaceIsMirroredOnlyOnceItSettles) {
    ReviewNoteSync sync;
    const std::vector<PlaylistItem> first = {Row("/a/one.mov", "grain"), Row("/a/two.mov", "sky")};
    // -1 means the pass may go ahead; any other answer is the time until which it must wait. The
    // first argument changes when another playlist is opened.
    ASSERT_DOUBLE_EQ(sync.SettlePlaylist(1, 0.0), -1.0) << "the first pass takes the playlist as it is";
    ASSERT_EQ(Ids(NotesToSend(sync, first, {}, false, 0.0, 0.0)), (std::vector<std::string>{"one.mov", "two.mov"}));
    // "two.mov" was built but the byte budget held it back.
    sync.waiting.push_back({SessionNote{}, "held"});
    sync.waiting.back().note.note_id = "two.mov";
    sync.waiting.back().note.text = "sky";
    // This mark speaks of row 0 in the old playlist.
    MarkNotesRowDirty(sync, 0, kNotesRowCheck);

    EXPECT_DOUBLE_EQ(sync.SettlePlaylist(2, 1.0), 1.0 + kPlaylistSettleSeconds);
    EXPECT_TRUE(sync.waiting.empty()) << "nothing of the old rows still goes out";
    // If the held note were still counted as sent, the next pass would withdraw a note the page
    // never received.
    EXPECT_EQ(sync.sent.row_notes_sent.count("two.mov"), 0u) << "the unsent note is not counted as sent";
    // The wait starts over from 1.1, so opening several playlists in quick succession mirrors the
    // last one alone.
    EXPECT_DOUBLE_EQ(sync.SettlePlaylist(3, 1.1), 1.1 + kPlaylistSettleSeconds) << "a second open waits anew";
    EXPECT_GE(sync.SettlePlaylist(3, 1.3), 0.0);
    EXPECT_DOUBLE_EQ(sync.SettlePlaylist(3, 1.35), -1.0);

    const std::vector<PlaylistItem> third = {Row("/b/ten.mov", "wire")};
    // No two.mov withdrawal is expected, since that note never went out. The change of playlist
    // brings the full pass, without a mark or the flag.
    EXPECT_EQ(Ids(NotesToSend(sync, third, {}, false, 1.35, 0.0)), (std::vector<std::string>{"one.mov -", "ten.mov"}))
        << "the old notes are withdrawn and the new rows sent in full";
    EXPECT_DOUBLE_EQ(sync.SettlePlaylist(3, 2.0), -1.0);
}

TEST(ReviewNoteSync, FlushPendingForgetsNotesAndKeepsWithdrawals) {
    ReviewNoteSync sync;
    // Counts one.mov as sent although its note is still waiting, the state that the flush has to
    // undo.
    sync.sent.row_notes_sent["one.mov"] = {};
    WaitingNote note{SessionNote{}, "one"};
    note.note.note_id = "one.mov";
    note.note.text = "grain";
    // The text stays empty, which is what makes this entry a withdrawal.
    WaitingNote withdrawal{SessionNote{}, "gone"};
    withdrawal.note.note_id = "two.mov";
    sync.waiting = {note, withdrawal};
    sync.FlushPending();
    EXPECT_TRUE(sync.waiting.empty());
    // Forgetting it lets a later pass build the note again instead of taking it for unchanged.
    EXPECT_EQ(sync.sent.row_notes_sent.count("one.mov"), 0u);
    // A withdrawal can't be rebuilt from the rows, as its note is already gone from them, so it is
    // moved here and not dropped.
    ASSERT_EQ(sync.removals.size(), 1u);
    EXPECT_EQ(sync.removals.front().note_id, "two.mov");
}
