#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/note_takers.h"

namespace {

using nlohmann::json;

json GoodNote() {
    return {{"type", "review_note"}, {"note_version", 1},    {"note_id", "note-0001"}, {"rev", 2},
            {"sender_id", "Ann#ab"}, {"playlist_idx", 3},    {"item_id", "shot.mov"},  {"text", "too dark"},
            {"author_name", "Ann"},  {"client_ts", 1700.0}};
}

std::string NoteRefusal(const json& message, size_t bytes = 100) {
    GuestNotes::Incoming note;
    std::string error;
    return ReadReviewNoteMessage(message, note, &error, bytes) ? std::string("read") : error;
}

TEST(ReviewNoteReader, ReadsANoteAndNamesTheFirstBadMember) {
    GuestNotes::Incoming note;
    ASSERT_TRUE(ReadReviewNoteMessage(GoodNote(), note, nullptr, kMostReviewNoteBytes));
    EXPECT_EQ(note.note_id, "note-0001");
    EXPECT_EQ(note.rev, 2);
    EXPECT_EQ(note.playlist_idx, 3);
    EXPECT_EQ(note.item_id, "shot.mov");
    EXPECT_EQ(note.author_name, "Ann");
    EXPECT_EQ(NoteRefusal(GoodNote(), kMostReviewNoteBytes + 1), "past 16 KiB");
    EXPECT_EQ(NoteRefusal(json::array()), "not an object");

    struct Case {
        const char* key;
        json value;
        const char* word;
    } cases[] = {
        {"type", "review_finish", "type"},
        {"note_version", 0, "note_version"},
        {"is_host", true, "a room copy, not a note-taker's note"},
        {"note_id", "short", "note_id"},
        {"note_id", "has.a.dot.in.it", "note_id"},
        {"rev", -1, "rev"},
        {"sender_id", std::string(129, 's'), "sender_id"},
        {"playlist_idx", 2147483648.0, "playlist_idx"},
        {"playlist_idx", uint64_t{2147483648}, "playlist_idx"},
        {"item_id", "", "item_id"},
        {"text", std::string(8001, 't'), "text"},
        {"author_name", nullptr, "author_name"},
        {"client_ts", -0.5, "client_ts"},
        {"attachments", "none", "attachments"},
    };
    for (const Case& c : cases) {
        json message = GoodNote();
        message[c.key] = c.value;
        EXPECT_EQ(NoteRefusal(message), c.word) << c.key << " = " << c.value.dump();
    }
    json empty_text = GoodNote();
    empty_text["text"] = "";
    EXPECT_EQ(NoteRefusal(empty_text), "read") << "an empty text takes a note back";
}

TEST(ReviewFinishReader, TakesOnlyANoteTakersDone) {
    const json done = {{"type", "review_finish"}, {"finish_version", 1}, {"phase", "done"},
                       {"round", 2},              {"sender_id", "Ann#ab"}};
    NoteTakerDone read;
    ASSERT_TRUE(ReadReviewFinishMessage(done, read, nullptr, 100));
    EXPECT_EQ(read.round, 2);
    EXPECT_EQ(read.sender_id, "Ann#ab");
    EXPECT_TRUE(read.author_name.empty());
    struct Case {
        const char* key;
        json value;
        const char* word;
    } cases[] = {{"finish_version", 2, "finish_version"}, {"is_host", true, "a host's message"},
                 {"phase", "ending", "phase"},           {"round", 0, "round"},
                 {"sender_id", "", "sender_id"},         {"author_name", 5, "author_name"}};
    for (const Case& c : cases) {
        json message = done;
        message[c.key] = c.value;
        std::string error;
        EXPECT_FALSE(ReadReviewFinishMessage(message, read, &error, 100)) << c.key;
        EXPECT_EQ(error, c.word) << c.key;
    }
    std::string error;
    EXPECT_FALSE(ReadReviewFinishMessage(done, read, &error, kMostReviewFinishBytes + 1));
    EXPECT_EQ(error, "past 4 KiB");
}

GuestNotes::Incoming Note(const std::string& id, const std::string& sender, int64_t rev, const std::string& text) {
    GuestNotes::Incoming note;
    note.note_id = id;
    note.sender_id = sender;
    note.rev = rev;
    note.text = text;
    return note;
}

TEST(GuestNotePlacing, RevisionsOfTheSameAuthorReplaceOlderOnes) {
    std::vector<GuestNote> notes;
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0001", "Ann#ab", 1, "first"), "Ann"), GuestNoteChange::Added);
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0001", "Ann#ab", 1, "again"), "Ann"), GuestNoteChange::Unchanged);
    EXPECT_EQ(notes[0].text, "first") << "an equal revision is ignored";
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0001", "Bob#cd", 5, "mine"), "Bob"), GuestNoteChange::OtherAuthor);
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0001", "Ann#ab", 2, "second"), ""), GuestNoteChange::Changed);
    EXPECT_EQ(notes[0].text, "second");
    EXPECT_EQ(notes[0].author_name, "Ann") << "an empty author name keeps the known one";
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0001", "Ann#ab", 3, "second"), "Ann"), GuestNoteChange::Unchanged);
    EXPECT_EQ(notes[0].rev, 3);
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0001", "Ann#ab", 4, ""), "Ann"), GuestNoteChange::Emptied);
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-0002", "Ann#ab", 0, ""), "Ann"), GuestNoteChange::Unchanged);
    EXPECT_EQ(notes.size(), 2u);
}

TEST(GuestNotePlacing, AFullShotRecyclesAnEmptyNoteOrRefuses) {
    std::vector<GuestNote> notes;
    for (int k = 0; k < 64; ++k)
        ApplyGuestNote(notes, Note("note-" + std::to_string(1000 + k), "Ann#ab", 1, k == 10 ? "" : "text"), "Ann");
    ASSERT_EQ(notes.size(), 64u);
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-new-one", "Ann#ab", 1, "new"), "Ann"), GuestNoteChange::Added);
    EXPECT_EQ(notes.size(), 64u);
    EXPECT_EQ(notes.back().note_id, "note-new-one");
    for (const GuestNote& note : notes) EXPECT_NE(note.note_id, "note-1010") << "the empty one made room";
    EXPECT_EQ(ApplyGuestNote(notes, Note("note-too-many", "Ann#ab", 1, "x"), "Ann"), GuestNoteChange::RowFull);
}

TEST(NoteTakerRecordsTest, ListKeptAsideAndTheFinishRounds) {
    NoteTakerRecords records;
    records.NotePresence("Ann#ab", false, 1);
    records.NotePresence("Bob#cd", false, 1);
    records.NotePresence("Ann#ab", false, 1);
    records.NotePresence("Cid#ef", false, -1);
    EXPECT_EQ(records.note_takers, (std::vector<std::string>{"Ann#ab", "Bob#cd"}));
    records.NotePresence("Bob#cd", true, 1);
    EXPECT_FALSE(records.IsNoteTaker("Bob#cd")) << "a leaving seat goes at once";

    for (int k = 0; k < 65; ++k) records.KeepAside(Note("note-" + std::to_string(1000 + k), "Ann#ab", 1, "x"), 7);
    EXPECT_EQ(records.kept_aside.size(), 64u);
    EXPECT_EQ(records.kept_aside.front().note_id, "note-1001") << "the 65th pushes out the oldest";

    EXPECT_FALSE(records.BeginRound({}));
    EXPECT_EQ(records.round, 0) << "no round without note-takers";
    ASSERT_TRUE(records.BeginRound({"Ann#ab", "Bob#cd"}));
    EXPECT_EQ(records.round, 1);
    ASSERT_TRUE(records.BeginRound({"Ann#ab", "Bob#cd"}));
    EXPECT_FALSE(records.MarkDone("Ann#ab", 1)) << "a done for an older round";
    EXPECT_TRUE(records.MarkDone("Ann#ab", 2));
    EXPECT_FALSE(records.MarkDone("Ann#ab", 2)) << "once a round";
    EXPECT_EQ(records.StillWriting(), std::vector<std::string>{"Bob#cd"});
    EXPECT_TRUE(records.MarkWritingAgain("Ann#ab"));
    EXPECT_EQ(records.StillWriting(), (std::vector<std::string>{"Ann#ab", "Bob#cd"}));
    records.EndRound();
    EXPECT_TRUE(records.StillWriting().empty());
}

TEST(ReviewFinishTexts, StillWritingSentencesAndTheHostsMessage) {
    EXPECT_EQ(StillWritingText({{"Ann", "shot.mov"}, {"", ""}}),
              "Ann is still writing (shot.mov). A note-taker is still writing.");
    EXPECT_EQ(StillWritingText({}), "");
    EXPECT_TRUE(MakeReviewFinishMessage("S", "H", 1.0, 0, 2).empty());
    const json finished = json::parse(MakeReviewFinishMessage("S", "H#\xff", 1.0, 1, 2));
    EXPECT_EQ(finished["phase"], "finished");
    EXPECT_EQ(finished["round"], 1);
    EXPECT_EQ(finished["is_host"], true);
    EXPECT_EQ(finished["sender_id"], "H#\xef\xbf\xbd");
    EXPECT_EQ(json::parse(MakeReviewFinishMessage("S", "H", 1.0, 1, 3))["phase"], "");
}

}  // namespace
