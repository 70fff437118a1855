// Note-takers as the host of an online review keeps them: the list their
// presences keep, their notes read and merged on a shot, the notes kept
// aside, their "done" and the host's own end-of-review message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "session/note_takers.h"

namespace {

using nlohmann::json;

// A note that passes every check of the reader. Tests spoil one member at a time or raise rev to
// get the case they want.
json Note(const std::string& id, int rev, const std::string& text) {
    return {{"type", "review_note"}, {"note_version", 1}, {"note_id", id},      {"rev", rev},
            {"sender_id", "nt-1"},   {"playlist_idx", 0}, {"item_id", "a.mov"}, {"text", text},
            {"author_name", "Ana"},  {"client_ts", 1.0}};
}

GuestNotes::Incoming Read(const json& message) {
    GuestNotes::Incoming note;
    std::string error;
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(ReadReviewNoteMessage(message, note, &error, message.dump().size())) << error;
    return note;
}

TEST(NoteTakers, PresencesKeepTheList) {
    std::vector<std::string> list;
    // A null flag leaves the member out of the message, which is how a presence without any word
    // about note-taking is built.
    const auto presence = [](const std::string& id, json flag, bool leaving = false) {
        json message = {{"type", "presence"}, {"sender_id", id}, {"is_disconnecting", leaving}};
        if (!flag.is_null()) message["notes_taker"] = flag;
        return message;
    };
    UpdateNoteTakerList(list, presence("a", true));
    UpdateNoteTakerList(list, presence("a", true));
    UpdateNoteTakerList(list, presence("b", true));
    UpdateNoteTakerList(list, presence("c", json()));
    // Seat b is on the list already, so a flag that is not a boolean must not remove it either.
    UpdateNoteTakerList(list, presence("b", "yes"));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"})) << "a missing or odd flag changes nothing";
    UpdateNoteTakerList(list, presence("a", false));
    // Leaving wins over the flag: the presence still says true, but the seat is taken out.
    UpdateNoteTakerList(list, presence("b", true, true));
    EXPECT_TRUE(list.empty()) << "false or leaving takes the seat out";
    // 300 different seats ask to be listed, and the list stops growing at kMostNoteTakers.
    for (int i = 0; i < 300; ++i) UpdateNoteTakerList(list, presence("s" + std::to_string(i), true));
    EXPECT_EQ(list.size(), kMostNoteTakers);
}

TEST(NoteTakers, NotesAreReadStrictlyInOrder) {
    const json good = Note("note-0001", 1, "too dark");
    // Each case copies the good note and spoils a single member, so the error must name exactly
    // that member. The texts are compared word for word, and changing one in the reader means
    // changing it here.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::array(), "not an object"},
        {[&] {
             json m = good;
             m["type"] = "review_notes";
             return m;
         }(),
         "type"},
        {[&] {
             json m = good;
             m["note_version"] = 0;
             return m;
         }(),
         "note_version"},
        {[&] {
             json m = good;
             // The host sends notes to the room in the same message type. The flag tells such a
             // copy apart from a note written by a note-taker.
             m["is_host"] = true;
             return m;
         }(),
         "a room copy, not a note-taker's note"},
        {[&] {
             json m = good;
             m["note_id"] = "short";
             return m;
         }(),
         "note_id"},
        {[&] {
             json m = good;
             m["rev"] = -1;
             return m;
         }(),
         "rev"},
        {[&] {
             json m = good;
             m["sender_id"] = "";
             return m;
         }(),
         "sender_id"},
        {[&] {
             json m = good;
             // The index has to be a whole number; 1.5 is refused and not rounded.
             m["playlist_idx"] = 1.5;
             return m;
         }(),
         "playlist_idx"},
        {[&] {
             json m = good;
             m["item_id"] = "";
             return m;
         }(),
         "item_id"},
        {[&] {
             json m = good;
             m["text"] = std::string(8001, 'x');
             return m;
         }(),
         "text"},
        {[&] {
             json m = good;
             // The name may not be left out, unlike attachments, which the good note does not
             // carry at all.
             m.erase("author_name");
             return m;
         }(),
         "author_name"},
        {[&] {
             json m = good;
             m["client_ts"] = -1;
             return m;
         }(),
         "client_ts"},
        {[&] {
             json m = good;
             // Attachments are optional, but if the member is there a plain string will not do.
             m["attachments"] = "none";
             return m;
         }(),
         "attachments"},
    };
    for (const auto& [message, word] : cases) {
        GuestNotes::Incoming note;
        std::string error;
        EXPECT_FALSE(ReadReviewNoteMessage(message, note, &error, message.dump().size())) << word;
        EXPECT_EQ(error, word);
    }
    GuestNotes::Incoming note;
    std::string error;
    // The size is passed in by the caller and is not measured from the JSON again. 16 KiB is 16 *
    // 1024 = 16384 bytes, which is still accepted; one byte more is refused before anything else
    // about this good note counts.
    EXPECT_FALSE(ReadReviewNoteMessage(good, note, &error, 16385));
    EXPECT_EQ(error, "past 16 KiB");
    EXPECT_TRUE(ReadReviewNoteMessage(good, note, &error, 16384));
    EXPECT_EQ(note.text, "too dark");
}

// Notes are matched by note_id, and only a higher revision from the same sender replaces the text.
// The caller learns from the outcome what happened to the shot.
TEST(NoteTakers, RevisionsMergeAndAFullShotRecyclesEmptyNotes) {
    std::vector<GuestNote> shot;
    EXPECT_EQ(ApplyIncomingGuestNote(shot, Read(Note("note-0001", 1, "too dark")), "Ana"), GuestNoteOutcome::Added);
    EXPECT_EQ(ApplyIncomingGuestNote(shot, Read(Note("note-0001", 1, "other")), "Ana"), GuestNoteOutcome::Unchanged)
        << "an equal revision is ignored";
    EXPECT_EQ(ApplyIncomingGuestNote(shot, Read(Note("note-0001", 2, "darker")), ""), GuestNoteOutcome::Changed);
    EXPECT_EQ(shot[0].text, "darker");
    EXPECT_EQ(shot[0].author_name, "Ana") << "an empty name keeps the known one";
    // Emptying a note does not remove it from the shot. Its id still belongs to nt-1, so revision
    // 9 from nt-2 is refused below although the number is higher.
    EXPECT_EQ(ApplyIncomingGuestNote(shot, Read(Note("note-0001", 3, "")), "Ana"), GuestNoteOutcome::Emptied);
    json other = Note("note-0001", 9, "mine now");
    other["sender_id"] = "nt-2";
    EXPECT_EQ(ApplyIncomingGuestNote(shot, Read(other), "Bo"), GuestNoteOutcome::OtherAuthor);

    // The shot is filled to its limit with notes that all have text, because only an empty one may
    // be dropped for a new note.
    std::vector<GuestNote> full(kMostGuestNotesPerRow);
    for (std::size_t k = 0; k < full.size(); ++k) {
        full[k].note_id = "held-" + std::to_string(1000 + k);
        full[k].text = "x";
    }
    EXPECT_EQ(ApplyIncomingGuestNote(full, Read(Note("note-0002", 1, "new")), "Ana"), GuestNoteOutcome::ShotFull);
    // Index 3 holds held-1003. It is removed and the new note goes to the end, so the size stays
    // the same and the notes behind it move up by one.
    full[3].text.clear();
    EXPECT_EQ(ApplyIncomingGuestNote(full, Read(Note("note-0002", 1, "new")), "Ana"), GuestNoteOutcome::Added);
    EXPECT_EQ(full.size(), kMostGuestNotesPerRow);
    EXPECT_EQ(full.back().note_id, "note-0002");
    EXPECT_NE(full[3].note_id, "held-1003") << "the empty note made room";
}

TEST(NoteTakers, KeptAsideNotesAndTheLogBudgetAreBounded) {
    NoteTakerBook book;
    // The ids run from note-1000 to note-1064. With room for 64, the last one pushes out
    // note-1000, and note-1001 becomes the first.
    for (int i = 0; i < 65; ++i) {
        GuestNotes::Incoming note;
        note.note_id = "note-" + std::to_string(1000 + i);
        KeepNoteAside(book, note, 7);
    }
    EXPECT_EQ(book.kept_aside.size(), kMostKeptAsideNotes);
    EXPECT_EQ(book.kept_aside.front().note_id, "note-1001") << "the 65th pushes the oldest out";
    EXPECT_EQ(book.kept_generation, 7);
    std::vector<std::string> lines;
    // The book counts the lines it has given out. The fifth says that it is the last, and from the
    // sixth on the text is empty, so a sender of bad notes cannot fill the log.
    for (int i = 0; i < 6; ++i) lines.push_back(NoteTakerLogLine(book, "refused"));
    EXPECT_EQ(lines[0], "[Session] refused");
    EXPECT_EQ(lines[4], "[Session] refused (further lines not logged)");
    EXPECT_EQ(lines[5], "");
}

TEST(NoteTakers, TheSeatsNameSignsTheNoteCutAtACharacter) {
    EXPECT_EQ(NoteAuthorName("Noor", "someone"), "Noor");
    EXPECT_EQ(NoteAuthorName("", "someone"), "someone") << "a seat not in the room: the note's own name";
    // The name is 127 + 2 = 129 bytes long. A plain cut at 128 would keep half of the accented
    // letter and leave broken UTF-8, so the whole letter is dropped and 127 bytes remain.
    const std::string long_name = std::string(127, 'a') + "\xc3\xa9";  // the accent would pass byte 128
    EXPECT_EQ(NoteAuthorName(long_name, ""), std::string(127, 'a'));
}

TEST(NoteTakers, DoneIsReadAndCountsOncePerRound) {
    // The done message has no author_name and still reads; the member is optional, but it must be
    // a string if present, as the last refused case shows.
    const json done = {
        {"type", "review_finish"}, {"finish_version", 1}, {"phase", "done"}, {"round", 2}, {"sender_id", "nt-1"}};
    const std::vector<std::pair<json, std::string>> refused = {
        {[&] {
             json m = done;
             m["is_host"] = true;
             return m;
         }(),
         "a host's message"},
        {[&] {
             json m = done;
             m["phase"] = "ending";
             return m;
         }(),
         "phase"},
        {[&] {
             json m = done;
             // Rounds start at 1, so 0 is refused here, just as the host's own message is not made
             // for it.
             m["round"] = 0;
             return m;
         }(),
         "round"},
        {[&] {
             json m = done;
             m["finish_version"] = 2;
             return m;
         }(),
         "finish_version"},
        {[&] {
             json m = done;
             m["author_name"] = 5;
             return m;
         }(),
         "author_name"},
    };
    for (const auto& [message, word] : refused) {
        NoteTakerDone read;
        std::string error;
        EXPECT_FALSE(ReadReviewFinishMessage(message, read, &error, 100));
        EXPECT_EQ(error, word);
    }
    NoteTakerDone read;
    std::string error;
    ASSERT_TRUE(ReadReviewFinishMessage(done, read, &error, 100)) << error;
    // The ids and the done flags are two lists of the same length, matched by position: nt-1 is
    // the second seat, so its message sets the second flag.
    FinishRound round{2, true, {"nt-0", "nt-1"}, {false, false}};
    EXPECT_TRUE(MarkFinishRoundDone(round, read));
    EXPECT_FALSE(MarkFinishRoundDone(round, read)) << "a second done of the round";
    read.round = 1;
    // The flags are cleared first, so it is the round number alone, 1 against 2, that makes the
    // call return false.
    round.done = {false, false};
    EXPECT_FALSE(MarkFinishRoundDone(round, read)) << "an earlier round's done";
}

// Round 0 gives an empty text, which means there is nothing to send. The last argument picks the
// phase: 2 is "finished", and 3 yields a message whose phase is empty.
TEST(NoteTakers, TheHostsFinishMessage) {
    EXPECT_EQ(MakeReviewFinishMessage("s", "h", 1.5, 0, 0), "");
    // The whole text can be compared because nlohmann::json keeps object members sorted by name,
    // so their order does not depend on how the message was put together.
    EXPECT_EQ(
        MakeReviewFinishMessage("s", "h", 1.5, 3, 2),
        R"({"finish_version":1,"is_host":true,"phase":"finished","round":3,"sender_id":"h","session_id":"s","timestamp":1.5,"type":"review_finish"})");
    EXPECT_EQ(json::parse(MakeReviewFinishMessage("s", "h", 0, 1, 3))["phase"], "");
}

}  // namespace
