// The host's notes as the relay's "review_note" messages: their members, the
// cuts that keep a message within 32 KiB on character boundaries, and the
// pacing of four messages per tenth of a second within the byte budget.
#include <gtest/gtest.h>

#include <deque>

#include "session/session_send_budget.h"

#include <nlohmann/json.hpp>

#include "app/session/relay/note_picture_relay.h"
#include "app/session/relay/review_note_message.h"
#include "app/session/relay/review_note_sender.h"

namespace review_note_message_test {

using nlohmann::json;

// The five values stand for the sender's side of every message here. The tests read the third one
// back as author_name, so "Ann" appears when the note names no author of its own.
ReviewNoteEnvelope Envelope() { return {"SESS-1", "host-7", "Ann", 12.5, 1700000000000}; }

// Builds a host's note: author_id stays unset, which is what lets the passage of 10 to 20 into the
// message. The second number of each drawn_frames pair comes out as the "track" boolean, so {14,
// 1} is read back as frame 14 with track true.
SessionNote Note(std::string text) {
    SessionNote note;
    note.published_index = 2;
    note.note_id = "sh010.mov";
    note.version = 4;
    note.text = std::move(text);
    note.passage_in = 10;
    note.passage_out = 20;
    note.drawn_frames = {{12, 0}, {14, 1}};
    return note;
}

// The flag starts as true so that the false checked below proves the builder wrote it even when
// nothing was cut.
TEST(ReviewNoteMessage, AHostNoteCarriesItsMembersCompactAndSorted) {
    bool cut = true;
    const std::string text = BuildReviewNoteMessage(Envelope(), Note("Grain \xc3\xa9 too strong"), "sh010.mov", &cut);
    EXPECT_FALSE(cut);
    // The search starts at the "text" key and must first meet the space after "Grain", five bytes
    // into the value. A space after the colon would be found earlier and fail this.
    EXPECT_EQ(text.find(' ', text.find("\"text\"")), text.find("Grain") + 5) << "compact: spaces only inside texts";
    EXPECT_NE(text.find("\xc3\xa9"), std::string::npos) << "UTF-8, not escaped";
    const json m = json::parse(text);
    EXPECT_EQ(m["type"], "review_note");
    EXPECT_EQ(m["author_id"], "host-7");
    EXPECT_EQ(m["author_name"], "Ann");
    EXPECT_EQ(m["rev"], 4);
    EXPECT_EQ(m["playlist_idx"], 2);
    EXPECT_EQ(m["frame_in"], 10);
    EXPECT_EQ(m["drawn_frames"], json::parse(R"([{"frame":12,"track":false},{"frame":14,"track":true}])"));
    EXPECT_FALSE(m.contains("attachments"));
    EXPECT_LT(text.find("\"author_id\""), text.find("\"type\"")) << "members in byte order";

    // This note still holds the passage set by Note(), yet the message leaves it out because the
    // note has an author of its own. That author also replaces the envelope's, and the 300-byte
    // name is cut to 128.
    SessionNote guest = Note("from the web");
    guest.author_id = "guest-3";
    guest.author_name = std::string(300, 'g');
    const json g = json::parse(BuildReviewNoteMessage(Envelope(), guest, "sh010.mov", nullptr));
    EXPECT_EQ(g["author_id"], "guest-3");
    EXPECT_EQ(g["author_name"].get<std::string>().size(), 128u);
    EXPECT_FALSE(g.contains("frame_in")) << "a note-taker's note has no passage";
}

TEST(ReviewNoteMessage, LongTextsAreCutOnCharacterBoundariesToFitTheMessage) {
    // Three bytes would end between \xc3 and \xa9, so the prefix falls back to two. The literal is
    // split because a hex escape takes in every hex digit after it, and "cd" would otherwise
    // become part of \xa9.
    EXPECT_EQ(Utf8Prefix("ab\xc3\xa9"
                         "cd",
                         3),
              "ab");
    // The euro sign takes bytes 3 to 5, so a limit of 4 would keep two of its three bytes; the
    // whole character goes.
    EXPECT_EQ(Utf8Prefix("ab\xe2\x82\xac", 4), "ab");
    EXPECT_EQ(Utf8Prefix("abc", 10), "abc");
    bool cut = false;
    // Past the text limit: cut to 16000 bytes, never inside the two-byte letter.
    std::string long_text(15999, 'a');
    // The two-byte letter takes bytes 16000 and 16001. The limit of 16000 would keep only its
    // first half, so the cut steps back to 15999.
    long_text += "\xc3\xa9tail";
    json m = json::parse(BuildReviewNoteMessage(Envelope(), Note(long_text), "x", &cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(m["text"].get<std::string>().size(), 15999u);
    // Many drawn frames and a large attachment list push the message past 32 KiB.
    SessionNote heavy = Note(std::string(16000, 'b'));
    heavy.attachments = json::array();
    // Each entry takes about 425 bytes, so the list comes to some 17,000. With a text of 16,000,
    // itself within the text limit, the message passes 32,768 and the text has to give way to the
    // attachments.
    for (int k = 0; k < 40; ++k) heavy.attachments.push_back({{"id", std::string(400, 'i')}, {"name", "p.png"}});
    const std::string text = BuildReviewNoteMessage(Envelope(), heavy, "x", &cut);
    EXPECT_TRUE(cut);
    EXPECT_LE(text.size(), kReviewNoteMessageLimit);
    EXPECT_GT(text.size(), kReviewNoteMessageLimit - 8) << "the longest text that fits";
    // This one id is larger than the whole message may be. Shortening the text cannot help, so the
    // builder returns an empty string, which a caller has to tell from a message.
    heavy.attachments.push_back({{"id", std::string(40000, 'i')}});
    EXPECT_EQ(BuildReviewNoteMessage(Envelope(), heavy, "x", &cut), "") << "nothing fits";
}

// The notes themselves are left at their defaults, because the pacing tests look only at the size
// and first letter of the texts.
ReviewNoteSync Waiting(std::initializer_list<std::string> texts) {
    ReviewNoteSync sync;
    for (const std::string& text : texts) sync.waiting.push_back({SessionNote{}, text});
    return sync;
}

TEST(ReviewNotePacing, NotesGoInOrderWithinTheSharedByteWindow) {
    SessionSendBudget budget;
    budget.LimitBytesFor(false);
    ASSERT_TRUE(budget.TrySend(1.0, 150 << 10)) << "a playlist picture took most of this second";
    // 150 KiB have gone already, and 40 KiB with two ten-byte notes bring the second to just over
    // 190 KiB, still under 200. Three messages also stay under the four allowed per tenth.
    ReviewNoteSync sync = Waiting({std::string(40 << 10, 'a'), std::string(10, 'b'), std::string(10, 'c')});
    std::vector<char> sent;
    const auto send = [&](const std::string& text) {
        sent.push_back(text[0]);
        return true;
    };
    EXPECT_DOUBLE_EQ(SendQueuedNotes(sync, budget, 1.2, send), -1.0) << "all three fit the 200 KiB";
    EXPECT_EQ(sent, (std::vector<char>{'a', 'b', 'c'}));

    // At 1.3 the last second holds about 190 KiB, so another 100 KiB must wait. The 150 KiB sent
    // at 1.0 leave the window at 2.0, and that is the time returned; -1.0 means that nothing is
    // left waiting.
    sync = Waiting({std::string(100 << 10, 'd'), std::string(10, 'e')});
    EXPECT_DOUBLE_EQ(SendQueuedNotes(sync, budget, 1.3, send), 2.0) << "room when the picture leaves the second";
    EXPECT_EQ(sync.waiting.size(), 2u) << "the small note waits behind the large one";
    EXPECT_DOUBLE_EQ(SendQueuedNotes(sync, budget, 2.3, send), -1.0);
    EXPECT_EQ(sent.back(), 'e');
}

TEST(ReviewNotePacing, ANoteWhoseSendFailedIsOfferedAgainByTheNextPass) {
    SessionSendBudget budget;
    budget.LimitBytesFor(true);
    ReviewNoteSync sync;
    SessionNote note;
    note.note_id = "clip.mp4";
    note.text = "too dark";
    // The queue's memory already counts this note as sent before the send is tried. The failure
    // has to erase that entry, since the waiting list is emptied either way and nothing else would
    // bring the note back.
    sync.sent.row_notes_sent["clip.mp4"] = SentNote{7, 0, "clip.mp4"};
    sync.waiting.push_back({note, "text"});
    SendQueuedNotes(sync, budget, 1.0, [](const std::string&) { return false; });
    EXPECT_TRUE(sync.waiting.empty());
    EXPECT_FALSE(sync.sent.row_notes_sent.count("clip.mp4")) << "not remembered as sent";
    // A note with its text cleared is a withdrawal. Its failure goes into removals instead, so
    // that the other seats are still told later.
    note.text.clear();
    sync.waiting.push_back({note, "withdrawal"});
    SendQueuedNotes(sync, budget, 1.0, [](const std::string&) { return false; });
    ASSERT_EQ(sync.removals.size(), 1u) << "a withdrawal that did not go is queued again";
}

}  // namespace review_note_message_test

namespace note_picture_relay_test {

// A string that merely equals "attachments" does not count as the feature, nor does a missing
// list; the name has to be an element of an array.
TEST(NotePictureRelay, TheFeatureIsAnArrayEntryAndDownloadsStopAt4096ASession) {
    EXPECT_TRUE(
        RelayOffersAttachments(nlohmann::json::parse(R"({"type":"relay_info","features":["x","attachments"]})")));
    EXPECT_FALSE(RelayOffersAttachments(nlohmann::json::parse(R"({"type":"relay_info","features":"attachments"})")));
    EXPECT_FALSE(RelayOffersAttachments(nlohmann::json::parse(R"({"type":"relay_info"})")));

    SessionNoteImageState& state = SessionNoteImageStateFor("SESS-cap");
    EXPECT_TRUE(NoteRelayAskDownload(state, "att-0"));
    EXPECT_FALSE(NoteRelayAskDownload(state, "att-0")) << "asked once";
    // Asks for 4999 further ids after "att-0". The set stops growing at the cap while the
    // remaining calls are refused, and the flag records that the cap was reported.
    for (int k = 1; k < 5000; ++k) NoteRelayAskDownload(state, "att-" + std::to_string(k));
    EXPECT_EQ(state.downloads_asked.size(), kMostNoteDownloadsPerSession);
    EXPECT_TRUE(state.download_cap_logged);
    EXPECT_TRUE(SessionNoteImageStateFor("SESS-next").downloads_asked.empty()) << "a new session starts afresh";
}

}  // namespace note_picture_relay_test
