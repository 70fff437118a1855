// The Review Notes cards built from playlist rows, and the texts they show.
#include <gtest/gtest.h>

#include <string>

#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "review/notes/notes_cards.h"

namespace {

// Covers how playlist rows become note cards. Each fixture test appends rows to its own
// PlaylistManager, then Build passes that playlist with a current row and the filter flag to
// BuildNotesShotCards and checks the cards, the counts or the formatted texts. Row order matters,
// because a card points back to its row by index and derives its number from it. The last test
// checks the count and summary texts without a playlist.
Stroke DrawnOn(int32_t track, const std::string& version) {
    Stroke stroke;
    stroke.points = {{0.1f, 0.1f, 1.0f}};
    stroke.track = track;
    stroke.version = version;
    return stroke;
}

PlaylistItem Row(const std::string& name) {
    PlaylistItem row = PlaylistItemForPath("/shots/" + name);
    row.display_name = name;
    return row;
}

class NotesCards : public ::testing::Test {
protected:
    std::vector<NotesShotCard> Build(int32_t current, bool only_annotated, NotesCounts* counts = nullptr) {
        NotesCardsInput input;
        input.current_row = current;
        input.only_annotated = only_annotated;
        return BuildNotesShotCards(playlist_, input, counts);
    }

    PlaylistManager playlist_;
};

TEST_F(NotesCards, TheFilterKeepsAnnotatedRowsAndTheCurrentOneMarkedAsHavingNoNotes) {
    playlist_.AppendRowAsIs(Row("sh010_v001.mov"));
    PlaylistItem drawn = Row("sh020_comp_v003.mov");
    // One stroke under key 4 makes frame 4 a paint-over; the key is the frame's index within the
    // clip, not the number shown to the user.
    drawn.annotations[4].strokes = {DrawnOn(0, "v003")};
    playlist_.AppendRowAsIs(drawn);
    playlist_.AppendRowAsIs(Row("sh030.mov"));
    PlaylistItem guest = Row("sh040.mov");
    guest.guest_notes.push_back(GuestNote{});
    guest.guest_notes.back().attachments.push_back(
        NoteAttachment{std::string(64, 'a'), "ref.png", "image/png", 10, 4, 4});
    playlist_.AppendRowAsIs(guest);

    NotesCounts counts;
    const std::vector<NotesShotCard> cards = Build(0, true, &counts);
    // Four rows went in and row 2 is the one dropped: it has neither notes nor drawings and is not
    // current. Row 0 is just as bare but stays because it is current.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].row, 0);
    EXPECT_TRUE(cards[0].no_notes_yet);
    EXPECT_TRUE(cards[0].current);
    EXPECT_EQ(cards[1].row, 1);
    EXPECT_FALSE(cards[1].no_notes_yet);
    EXPECT_EQ(cards[1].title, "sh020_comp");
    EXPECT_EQ(cards[2].row, 3) << "a guest note with only a picture is a note";
    EXPECT_EQ(cards[2].guest_notes.at(0).author, "Guest");
    // One note and one drawing over the whole playlist: the guest's picture on row 3 and the drawn
    // frame on row 1.
    EXPECT_EQ(counts, (NotesCounts{1, 1}));
    // Without the filter every row has its card, and none claims to have no notes.
    const std::vector<NotesShotCard> all = Build(0, false);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_FALSE(all[0].no_notes_yet);
}

TEST_F(NotesCards, SummaryPaintOversAndNumbersFollowTheRow) {
    PlaylistItem row = Row("sh010.mov");
    row.duration = 120;
    row.start_frame = 1001;
    row.custom_fps = 24.0f;
    row.annotations[9].strokes = {DrawnOn(0, "v003"), DrawnOn(1, "v005")};
    row.annotations[3].strokes = {DrawnOn(1, "v005")};
    row.annotations[5];  // an emptied frame is no paint-over
    row.timeline_textures[0][0] = 70;
    row.timeline_textures[0][6] = 76;
    // The 99 fillers put the row under test at index 99, so its one-based number reaches three
    // digits.
    for (int i = 0; i < 99; ++i) playlist_.AppendRowAsIs(Row("filler.mov"));
    playlist_.AppendRowAsIs(row);

    const NotesShotCard card = Build(-1, false).back();
    EXPECT_EQ(card.number, "100");
    // The first drawing is on frame 3, shown as 1001 + 3 = 1004. At 24 fps that is 41 full seconds
    // (984 frames) and 20 frames over, hence 00:00:41:20.
    EXPECT_EQ(card.summary, "120 frames \u00b7 2 drawings \u00b7 first at 00:00:41:20");
    ASSERT_EQ(card.paint_overs.size(), 2u);
    EXPECT_EQ(card.paint_overs[0], (PaintOverThumb{3, "frame 1004 \u00b7 00:00:41:20", "B v005", 1, 70}))
        << "frame 3 lies as near to frame 0 as to frame 6: the earlier wins";
    EXPECT_EQ(card.paint_overs[1].versions, "A v003 | B v005");
    // Frame 9 has strokes on tracks 0 and 1, so no single track fits and -1 stands for a mix.
    // Frame 3, drawn on track 1 alone, reports 1.
    EXPECT_EQ(card.paint_overs[1].track, -1);
    EXPECT_EQ(card.paint_overs[1].picture, 76u) << "frame 9 is nearest to the thumbnail of frame 6";
}

TEST_F(NotesCards, AnEmptyBufferTakesTheNoteAndALongNoteIsMarkedForWholeEditing) {
    PlaylistItem row = Row("a.mov");
    row.notes = "Fix the edge";
    playlist_.AppendRowAsIs(row);
    PlaylistItem long_row = Row("b.mov");
    long_row.notes = std::string(kNoteEditBufferSize + 10, 'x');
    playlist_.AppendRowAsIs(long_row);

    const std::vector<NotesShotCard> cards = Build(-1, false);
    // Nothing in this test sets the row's edit buffer, so the text read back has to come from the
    // note.
    EXPECT_EQ(NoteEditBufferText(playlist_.at(0)), "Fix the edge");
    EXPECT_FALSE(cards[0].long_note);
    EXPECT_TRUE(cards[1].long_note);
}

TEST(NotesTexts, CountsAndSummariesNameOnlyWhatThereIs) {
    EXPECT_EQ(NoteCountsText({0, 0}), "No notes yet");
    EXPECT_EQ(NoteCountsText({1, 0}), "1 note");
    EXPECT_EQ(NoteCountsText({0, 3}), "3 drawings");
    EXPECT_EQ(NoteCountsText({2, 1}), "2 notes \u00b7 1 drawing");
    EXPECT_EQ(DrawingSummaryText(0, 0, ""), "");
    // The timecode belongs to the first drawing, so with no drawings it is left out even though
    // one is passed.
    EXPECT_EQ(DrawingSummaryText(1, 0, "00:00:00:01"), "1 frame");
    EXPECT_EQ(DrawingSummaryText(0, 1, ""), "1 drawing");
}

}  // namespace
