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
    row.guest_notes = {guest("Maya", "Agree"), guest("", "Grain too"),
                       guest("Leo", "")};  // a picture alone adds no line
    row.status = 1;
    row.decided_status = 1;
    row.decided_by_name = "Sam";
    EXPECT_EQ(TrackerNoteText("Rita", TrackerNoteBody(row), OnlineDecisionLine(row)),
              "Reviewer: Rita\nApproved by Sam (online review)\n1011-1015 \xC2\xB7 Too dark\n\nMaya: Agree\n\nGuest: "
              "Grain too");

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

namespace reviewer_name_test {

// Notes are signed with the cleaned name: control bytes and every kind of
// white space at the ends go, bytes that are no UTF-8 stay as letters, and a
// long name is cut on a character boundary.
TEST(ReviewerNames, CleanPersonNameKeepsTheNameOnly) {
    struct Case {
        std::string given;
        std::string cleaned;
    };
    std::string two_byte_name;
    for (int i = 0; i < 60; ++i) two_byte_name += "\xC3\xA9";  // 120 bytes
    const Case cases[] = {
        {"  Ana\xE2\x80\x8B ", "Ana"},                       // a zero-width space at the end
        {"\tA\nB", "AB"},                                    // control bytes inside are dropped too
        {"\xC2\xA0\xE3\x80\x80Jo Li\xEF\xBB\xBF", "Jo Li"},  // no-break, ideographic space, BOM
        {"\xEF\xB8\x8F", ""},                                // a variation selector alone
        {"  \xFF ", "\xFF"},                                 // an invalid byte is a character
        {"\xED\xA0\x80", "\xED\xA0\x80"},                    // so is a surrogate's encoding
        {std::string(150, 'a'), std::string(100, 'a')},
        {two_byte_name, two_byte_name.substr(0, 100)},
        {std::string(99, 'a') + "\xC3\xA9", std::string(99, 'a')},  // never half a character
    };
    for (const Case& c : cases) EXPECT_EQ(CleanPersonName(c.given), c.cleaned) << c.given;
    EXPECT_EQ(NoteHeaderSentence("Ana"), "Each note begins with \"Reviewer: Ana\".");
    EXPECT_EQ(NoteHeaderSentence(""), "Each note begins with \"Reviewer: unknown\".");
}

}  // namespace reviewer_name_test
