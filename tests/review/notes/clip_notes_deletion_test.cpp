// Deleting the notes of one media: the question names what goes, and only
// that media's rows and kept notes lose their notes.
#include <gtest/gtest.h>

#include "playlist/playlist_manager.h"
#include "review/notes/clip_notes_deletion.h"

namespace {

// The pair holds notes, then drawings. A zero part drops out of both the brackets and the
// sentence, and the nouns follow the count: 1 gives "1 frame", 3 gives "3 frames".
TEST(DeleteNotesQuestion, NamesTheNoteAndThePaintOvers) {
    EXPECT_EQ(FormatDeleteNotesQuestion("SH010", {1, 0}),
              "Delete the notes of SH010 (1 note): its note. This cannot be undone.");
    EXPECT_EQ(FormatDeleteNotesQuestion("SH010", {0, 1}),
              "Delete the notes of SH010 (1 drawing): the paint-overs of 1 frame, with their marks on the timeline. "
              "This cannot be undone.");
    EXPECT_EQ(FormatDeleteNotesQuestion("SH020", {1, 3}),
              "Delete the notes of SH020 (1 note \u00b7 3 drawings): its note and the paint-overs of 3 frames, with "
              "their marks on the timeline. This cannot be undone.");
}

PlaylistItem Noted(const std::string& path, const std::string& note) {
    PlaylistItem row = PlaylistItemForPath(path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    row.display_name = path.substr(path.rfind('/') + 1);
    row.notes = note;
    return row;
}

// Paths are matched exactly: SH010.mov loses its notes while sh010.mov, in the same folder, keeps
// its own.
TEST(DeleteClipNotes, AFileWhoseNameDiffersOnlyInCaseKeepsItsNotes) {
    PlaylistManager playlist;
    PlaylistItem upper = Noted("/shots/SH010.mov", "too dark");
    // One stroke, even an empty one, makes frame 2 count as a drawing.
    upper.annotations[2].strokes.resize(1);
    upper.note_in = 1;
    upper.note_out = 4;
    playlist.AppendRowAsIs(upper);
    playlist.AppendRowAsIs(Noted("/shots/sh010.mov", "keep me"));
    playlist.kept_notes["/shots/SH010.mov"].text = "an older note";
    playlist.kept_notes["/shots/SH010.mov"].drawings[7].strokes.resize(1);

    DeleteNotesRequest request;
    // The row's text and the older kept text together count as 1 note, while frame 2 of the row
    // and frame 7 of the kept notes add up to 2 drawings. The question also drops the .mov of the
    // display name.
    RequestDeleteNotesOfRow(playlist, 0, request);
    ASSERT_TRUE(request.requested);
    EXPECT_EQ(request.key, "/shots/SH010.mov");
    EXPECT_EQ(request.question,
              "Delete the notes of SH010 (1 note \u00b7 2 drawings): its note and the paint-overs of 2 frames, with "
              "their marks on the timeline. This cannot be undone.")
        << "the kept notes of removed rows are counted in";

    const KeptNotesSummary summary = DeleteClipNotes(playlist, request.key);
    EXPECT_EQ(summary.drawings, 2);
    EXPECT_TRUE(playlist.at(0).notes.empty());
    // Either result will do: no annotations left, or a first entry without strokes.
    EXPECT_TRUE(playlist.at(0).annotations.empty() || playlist.at(0).annotations.begin()->second.strokes.empty());
    EXPECT_EQ(playlist.at(0).note_in, -1);
    EXPECT_EQ(playlist.kept_notes.count("/shots/SH010.mov"), 0u);
    EXPECT_EQ(playlist.at(1).notes, "keep me");
}

// A note of nothing but white space counts as no note, and row 3 lies past the end of a one-row
// playlist. Both calls must leave the request unset.
TEST(DeleteClipNotes, ARowWithNothingNotedAsksNothing) {
    PlaylistManager playlist;
    playlist.AppendRowAsIs(Noted("/shots/a.mov", "  \n"));
    DeleteNotesRequest request;
    RequestDeleteNotesOfRow(playlist, 0, request);
    RequestDeleteNotesOfRow(playlist, 3, request);
    EXPECT_FALSE(request.requested);
}

}  // namespace
