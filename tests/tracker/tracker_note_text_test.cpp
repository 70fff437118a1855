#include <gtest/gtest.h>

#include "tracker/note_fingerprint.h"
#include "tracker/tracker_note_text.h"

namespace {

TEST(TrackerNoteText, ReviewerDecisionPassageNoteAndGuests) {
    PlaylistItem row;
    row.notes = "Too dark";
    row.note_in = 10;
    row.note_out = 14;
    row.start_frame = 1001;
    const auto guest = [](const char* name, const char* text) {
        GuestNote note;
        note.author_name = name;
        note.text = text;
        return note;
    };
    row.guest_notes = {guest("Maya", "Agree"), guest("", "Grain too"), guest("Leo", "")};  // a picture alone adds no line
    row.status = 1;
    row.decided_status = 1;
    row.decided_by_name = "Sam";
    EXPECT_EQ(TrackerNoteText("Rita", TrackerNoteBody(row), OnlineDecisionLine(row)),
              "Reviewer: Rita\nApproved by Sam (online review)\n1011-1015 \xC2\xB7 Too dark\n\nMaya: Agree\n\nGuest: Grain too");

    row.status = 2;  // the decision changed since the session took it
    EXPECT_EQ(OnlineDecisionLine(row), "");
    row.note_out = 5;  // a passage that runs backwards is left out
    row.guest_notes.clear();
    EXPECT_EQ(TrackerNoteBody(row), "Too dark");
    row.notes.clear();
    row.note_out = 14;
    EXPECT_EQ(TrackerNoteBody(row), "");  // no note, no passage
    EXPECT_EQ(TrackerNoteText("", "", ""), "Reviewer: unknown");
}

// The drawn frames' tags follow the note, except those the reviewer already wrote.
TEST(TrackerNoteText, FrameTagsFollowTheNote) {
    TrackerNote note;
    note.text = "See [f12]";
    EXPECT_EQ(AppendFrameNoteTags(note), "See [f12]");
    TrackerNoteAttachment drawn;
    drawn.frame = 30;
    drawn.label = "b";
    note.attachments.push_back(drawn);
    drawn.frame = 12;
    drawn.label = "";
    note.attachments.push_back(drawn);
    drawn.frame = 12;
    drawn.label = "a";
    note.attachments.push_back(drawn);
    TrackerNoteAttachment image;  // an attached picture is no frame
    image.is_attachment = true;
    image.frame = 5;
    note.attachments.push_back(image);
    EXPECT_EQ(AppendFrameNoteTags(note), "See [f12]\n[f12] a [f30] b");
    note.text = "[f12] a\n";
    EXPECT_EQ(AppendFrameNoteTags(note), "[f12] a\n[f30] b");
    note.text.clear();
    EXPECT_EQ(AppendFrameNoteTags(note), "[f12] a [f30] b");
    EXPECT_EQ(FrameNoteTag(-3, ""), "[f-3]");
}

}  // namespace
