// The relay hears a published row's notes once per change: the host's note
// with its drawn frames and uploaded pictures, the guests' notes, and one
// last message when a note is emptied.
#include "review/notes/row_note_messages.h"

#include <gtest/gtest.h>

#include "model/playlist_item.h"

namespace {

Stroke StrokeOn(int32_t track) {
    Stroke stroke;
    stroke.points = {{0.5f, 0.5f, 1.0f}};
    stroke.track = track;
    return stroke;
}

// The digest is one digit repeated, so a test can recognise a picture by its first character.
NoteAttachment Picture(char digit) {
    NoteAttachment picture;
    picture.sha256 = std::string(64, digit);
    picture.name = std::string(1, digit) + ".png";
    picture.content_type = "image/png";
    picture.bytes = 10;
    return picture;
}

}  // namespace

TEST(RowNoteMessages, DrawnFramesNameEachTrackSortedAndCapped) {
    PlaylistItem row;
    // The tracks are put in backwards on purpose. The result is sorted by frame and then by track,
    // and frame 5 drops out because it has no strokes.
    row.annotations[9].strokes = {StrokeOn(1), StrokeOn(0)};
    row.annotations[2].strokes = {StrokeOn(0)};
    row.annotations[5].strokes = {};
    EXPECT_EQ(DrawnFramesOf(row), (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {9, 0}, {9, 1}}));
    // This overwrites the earlier frames too, leaving exactly 600 pairs, of which the cap keeps
    // 500.
    for (int32_t f = 0; f < 600; ++f) row.annotations[f].strokes = {StrokeOn(0)};
    EXPECT_EQ(DrawnFramesOf(row).size(), 500u);
}

TEST(RowNoteMessages, TheFingerprintIsZeroOnlyForAnEmptyNoteAndFollowsEachPart) {
    const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json one = nlohmann::json::array({{{"id", "att-1"}, {"sha256", "ab"}}});
    // Zero is reserved for the empty note, so it can stand for "nothing to send".
    EXPECT_EQ(NoteFingerprint("", {}, none), 0);
    const int64_t text = NoteFingerprint("soften the sky", {}, none);
    EXPECT_NE(text, 0);
    EXPECT_EQ(NoteFingerprint("soften the sky", {}, none), text);
    EXPECT_NE(NoteFingerprint("soften the sky", {{3, 0}}, none), text);
    // The same frame on another track is a different drawing and must give a different value.
    EXPECT_NE(NoteFingerprint("soften the sky", {{3, 1}}, none), NoteFingerprint("soften the sky", {{3, 0}}, none));
    EXPECT_NE(NoteFingerprint("soften the sky", {}, one), text);
    EXPECT_NE(NoteFingerprint("", {}, one), 0) << "pictures alone are a note";
    // The hex escape ends at "r", which is no hex digit, so the separator is the single character
    // 0x1f. An end before the start, or -1 for both, leaves the plain id.
    EXPECT_EQ(AttachmentRangeKey("a", 10, 20), "a\x1frange 10-20");
    EXPECT_EQ(AttachmentRangeKey("a", 20, 10), "a") << "no passage";
    EXPECT_EQ(AttachmentRangeKey("a", -1, -1), "a");
}

// The publisher remembers what it last sent, so the calls below depend on each other and on their
// order.
TEST(RowNoteMessages, ANoteIsSentOncePerChangeAndWithdrawnOnceWhenEmptied) {
    RowNotePublisher publisher;
    // Stands in for the upload record: a picture whose digest starts with 1 has a relay id, and
    // any other gets an empty one, meaning it is not uploaded.
    publisher.relay_id_of = [](const NoteAttachment& picture) {
        return picture.sha256[0] == '1' ? std::string("att-") + std::string(32, '1') : std::string();
    };
    PlaylistItem row;
    row.path = "/shows/sh010_v003.mov";
    row.notes = "grain";
    row.note_in = 4;
    row.note_out = 9;
    row.attachments = {Picture('1'), Picture('2')};
    row.annotations[7].strokes = {StrokeOn(1)};
    std::vector<SessionNote> out;
    CollectRowNoteMessages(publisher, row, 3, "item-1", false, out);
    ASSERT_EQ(out.size(), 1u);
    // Only the file name is sent, not the host's folders.
    EXPECT_EQ(out[0].name, "sh010_v003.mov");
    EXPECT_EQ(out[0].note_id, "item-1");
    EXPECT_EQ(out[0].version, 1);
    EXPECT_EQ(out[0].published_index, 3);
    EXPECT_EQ(out[0].passage_in, 4);
    EXPECT_EQ(out[0].drawn_frames, (std::vector<std::pair<int32_t, int32_t>>{{7, 1}}));
    ASSERT_EQ(out[0].attachments.size(), 1u) << "a picture not uploaded yet is left out";
    EXPECT_EQ(out[0].attachments[0]["id"], "att-" + std::string(32, '1'));

    out.clear();
    CollectRowNoteMessages(publisher, row, 3, "item-1", false, out);
    EXPECT_TRUE(out.empty()) << "nothing changed";
    // Only the published index differs, 3 before and 4 now. That alone counts as a change and
    // raises the version from 1 to 2.
    CollectRowNoteMessages(publisher, row, 4, "item-1", false, out);
    ASSERT_EQ(out.size(), 1u) << "the row moved in the published list";
    EXPECT_EQ(out[0].version, 2);
    out.clear();
    // Forcing sends the note again although nothing about it has changed.
    CollectRowNoteMessages(publisher, row, 4, "item-1", true, out);
    EXPECT_EQ(out.size(), 1u) << "forced";

    // Text, pictures and drawings each make a note on their own, so all of them have to go before
    // it counts as empty.
    row.notes.clear();
    row.note_in = row.note_out = -1;
    row.attachments.clear();
    row.annotations.clear();
    out.clear();
    CollectRowNoteMessages(publisher, row, 4, "item-1", false, out);
    ASSERT_EQ(out.size(), 1u) << "the withdrawal";
    EXPECT_EQ(out[0].text, "");
    out.clear();
    // Forcing cannot repeat a withdrawal: once it is sent, an empty note has nothing left to say.
    CollectRowNoteMessages(publisher, row, 4, "item-1", true, out);
    EXPECT_TRUE(out.empty()) << "withdrawn once";
}

TEST(RowNoteMessages, GuestNotesAreRelayedWithTheirRelayPictures) {
    RowNotePublisher publisher;
    PlaylistItem row;
    row.path = "C:\\shots\\sh020.mov";
    GuestNote guest;
    guest.note_id = "g-1";
    guest.rev = 5;
    guest.text = "too dark";
    guest.author_id = "seat-2";
    guest.author_name = "Ana";
    NoteAttachment on_relay = Picture('3');
    on_relay.relay_id = "att-" + std::string(32, 'a');
    // This picture has a local copy but no relay id, so it is left out of the message. Only the
    // first one can be named to the relay.
    NoteAttachment fetched = Picture('4');
    fetched.local_path = "/profile/note_attachments/x.png";
    guest.attachments = {on_relay, fetched};
    row.guest_notes = {guest};
    std::vector<SessionNote> out;
    CollectRowNoteMessages(publisher, row, 0, "item-2", false, out);
    ASSERT_EQ(out.size(), 1u) << "no own note: only the guest's";
    EXPECT_EQ(out[0].name, "sh020.mov");
    EXPECT_EQ(out[0].note_id, "g-1");
    // The version is the guest note's own rev, 5, and not a count kept by the publisher.
    EXPECT_EQ(out[0].version, 5);
    EXPECT_EQ(out[0].author_name, "Ana");
    EXPECT_EQ(out[0].passage_in, -1);
    ASSERT_EQ(out[0].attachments.size(), 1u);
    EXPECT_EQ(out[0].attachments[0]["id"], on_relay.relay_id);
    EXPECT_EQ(publisher.note_version, 0) << "guest notes keep their own revision";
    out.clear();
    // The same revision is not sent a second time, just as with the host's own note.
    CollectRowNoteMessages(publisher, row, 0, "item-2", false, out);
    EXPECT_TRUE(out.empty());
}
