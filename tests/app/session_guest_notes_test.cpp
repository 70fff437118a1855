/*
 * Checks that a note-taker's note finds its row in the playlist, waits when that row is absent,
 * and feeds the report on who is still writing. The playlist is shared by the whole process, so
 * the fixture empties it before and after each test. A test fills the rows, hands notes built by
 * NoteOn to the code along with the fixture's session, and reads the result from the rows and from
 * the session's note-taker records.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/session/session_guest_notes.h"
#include "app/session/session_messages.h"
#include "playlist/playlist_manager.h"
#include "session/note_takers.h"

namespace {

PlaylistItem RowOf(const std::string& path) {
    PlaylistItem row;
    row.path = path;
    return row;
}

// The first four characters of the item id go into the note id, so two notes for the same item
// carry the same id: "two.mov" gives "note-two.-0001".
GuestNotes::Incoming NoteOn(int32_t playlist_idx, const std::string& item_id, const std::string& text) {
    GuestNotes::Incoming note;
    note.note_id = "note-" + item_id.substr(0, 4) + "-0001";
    note.sender_id = "Ann#00aa";
    note.author_name = "Ann from the note";
    note.item_id = item_id;
    note.playlist_idx = playlist_idx;
    note.rev = 1;
    note.text = text;
    return note;
}

class SessionGuestNotes : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        // The test's own name makes the session id different in each test.
        session_.local.session_id = "S-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Participant ann;
        ann.sender_id = "Ann#00aa";
        ann.name = "Ann";
        session_.participants.push_back(ann);
    }
    void TearDown() override { Playlist().clear(); }

    SessionState session_;
};

TEST_F(SessionGuestNotes, ANoteLandsOnItsShotUnderTheSeatsName) {
    Playlist().AppendRowAsIs(RowOf(""));
    Playlist().AppendRowAsIs(RowOf("/a/one.mov"));
    Playlist().AppendRowAsIs(RowOf("/b/two.mov"));
    // The row without a path takes no sync index, so index 1 means the third row, at(2).
    const GuestNotePlacement placed = PlaceGuestNote(session_, NoteOn(1, "two.mov", "too dark"));
    ASSERT_TRUE(placed.found);
    EXPECT_TRUE(placed.refusal_line.empty());
    ASSERT_EQ(Playlist().at(2).guest_notes.size(), 1u);
    EXPECT_EQ(Playlist().at(2).guest_notes[0].text, "too dark");
    EXPECT_EQ(Playlist().at(2).guest_notes[0].author_name, "Ann") << "the seat's name over the note's";
    EXPECT_EQ(SessionNoteTakers(session_).last_shot["Ann#00aa"], "two.mov");

    // The item is the same, so this note has the id of Ann's note. Its higher revision does not
    // let another sender replace hers.
    GuestNotes::Incoming other = NoteOn(1, "two.mov", "mine");
    other.sender_id = "Bob#00bb";
    other.rev = 9;
    EXPECT_EQ(PlaceGuestNote(session_, other).refusal_line, "a note-taker's note names another author's note: refused");
}

TEST_F(SessionGuestNotes, ANoteForAMissingShotWaitsUntilTheShotIsThere) {
    Playlist().AppendRowAsIs(RowOf("/a/one.mov"));
    const GuestNotes::Incoming note = NoteOn(1, "late.mov", "seen later");
    ASSERT_FALSE(PlaceGuestNote(session_, note).found);
    KeepGuestNoteAside(session_, note);
    RetryKeptAsideNotes(session_);
    EXPECT_EQ(SessionNoteTakers(session_).kept_aside.size(), 1u) << "nothing changed yet";

    Playlist().AppendRowAsIs(RowOf("/c/late.mov"));
    // The retry above ran against an unchanged playlist and left the note waiting. This one runs
    // after the row was added and the generation raised, and it empties the waiting list.
    BumpPlaylistGeneration(Playlist());
    RetryKeptAsideNotes(session_);
    EXPECT_TRUE(SessionNoteTakers(session_).kept_aside.empty());
    ASSERT_EQ(Playlist().at(1).guest_notes.size(), 1u);
    EXPECT_EQ(Playlist().at(1).guest_notes[0].text, "seen later");
}

TEST_F(SessionGuestNotes, StillWritingNamesPresentNoteTakersAndTheirLastShot) {
    Playlist().AppendRowAsIs(RowOf("/a/one.mov"));
    NoteTakerRecords& records = SessionNoteTakers(session_);
    // The round asks two senders, but Ann alone has a seat in the session, so the report counts
    // one.
    ASSERT_TRUE(records.BeginRound({"Ann#00aa", "Gone#00cc"}));
    // Placing the note records one.mov as Ann's last shot, which the report puts in brackets after
    // her name.
    PlaceGuestNote(session_, NoteOn(0, "one.mov", "text"));
    const StillWritingReport report = ReviewFinishWritingText(session_);
    EXPECT_EQ(report.text, "Ann is still writing (one.mov).") << "a seat that left is not waited for";
    EXPECT_EQ(report.count, 1);
}

}  // namespace
