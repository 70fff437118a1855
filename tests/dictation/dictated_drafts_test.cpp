/*
 * Checks the way of a dictated phrase from raw text to a draft on a shot: the text is cleaned, a
 * list gives it an id, and the history of shown frames tells which frame was up when it began.
 * Later edits, discards and validations name the shot, the id and the text the caller last saw.
 * The drafts by shot and the frame history are shared by the whole process, so the fixture empties
 * them around the tests.
 */
#include "dictation/dictated_drafts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"

namespace {

class DictatedDrafts : public ::testing::Test {
protected:
    // The history is cleared only here, so what a test recorded stays until the next one starts.
    void SetUp() override {
        DraftsByShot().clear();
        ClearShownFrameHistory();
    }
    void TearDown() override { DraftsByShot().clear(); }
};

TEST_F(DictatedDrafts, TextsAreCleanedAndLimited) {
    EXPECT_EQ(CleanDictatedText("  go \t forward\xe2\x80\x8b ten  "), "go forward ten");
    EXPECT_EQ(CleanDictatedText("(laughs)"), "");
    EXPECT_EQ(CleanDictatedText("[music]"), "");
    // This also begins and ends with a bracket, but the brackets are not one pair around the whole
    // text, so it is speech and not a noise label.
    EXPECT_EQ(CleanDictatedText("(a) more grain (b)"), "(a) more grain (b)");
    EXPECT_EQ(CleanDictatedText(std::string(9000, 'a')).size(), kDraftTextLimit);
    // A byte that is not valid UTF-8 becomes the replacement character U+FFFD, so the text stays
    // valid for JSON.
    EXPECT_EQ(CleanDictatedText("\xff ok"), "\xef\xbf\xbd ok");
}

TEST_F(DictatedDrafts, AddingRefusesBadPhrasesAndNumbersIdsOfTheSameMillisecond) {
    DraftList list;
    EXPECT_EQ(list.Add(12, 1012, 5000, "more grain", "en", "pocketsphinx en-us cpu"), "d5000");
    EXPECT_EQ(list.Add(13, 1013, 5000, "less grain", "EN", "pocketsphinx en-us cpu"), "d5000-2");
    EXPECT_EQ(list.drafts[1].language, "") << "a language not of a to z is dropped";
    EXPECT_EQ(list.Add(1, 1, 1, "   ", "en", "e"), "");
    EXPECT_EQ(list.Add(-1, 1, 1, "x", "en", "e"), "");
    EXPECT_EQ(list.Add(1, 1, 1, "x", "en", std::string(65, 'e')), "") << "engine text over 64 bytes";
    EXPECT_EQ(DraftLabel(list.drafts[0]), "AI draft \xc2\xb7 frame 1012 \xc2\xb7 en");
    DraftList full;
    for (int i = 0; i < 256; ++i) ASSERT_FALSE(full.Add(0, 0, i, "x", "en", "e").empty());
    EXPECT_EQ(full.Add(0, 0, 999, "x", "en", "e"), "") << "the 257th proposed draft is refused";
}

TEST_F(DictatedDrafts, APhraseLandsOnTheFrameShownWhenItBegan) {
    ShownFrame shown;
    EXPECT_FALSE(ShownFrameAt(100, shown));
    RecordShownFrame(0, 5, 1000);
    RecordShownFrame(0, 5, 1500);  // unchanged: not recorded
    RecordShownFrame(0, 6, 2000);
    RecordShownFrame(1, 0, 3000);
    EXPECT_FALSE(ShownFrameAt(999, shown)) << "earlier than the oldest entry";
    // The lookup takes the newest entry not later than the time: at 1999 the entry of 2000 has not
    // begun, so frame 5 from 1000 still holds.
    ASSERT_TRUE(ShownFrameAt(1999, shown));
    EXPECT_EQ(shown.media_frame, 5);
    ASSERT_TRUE(ShownFrameAt(2500, shown));
    EXPECT_EQ(shown.media_frame, 6);
    ASSERT_TRUE(ShownFrameAt(999999, shown));
    EXPECT_EQ(shown.row, 1);
    ClearShownFrameHistory();
    EXPECT_FALSE(ShownFrameAt(2500, shown));
}

TEST_F(DictatedDrafts, EditDiscardAndValidateCheckTheTextSeen) {
    const std::string shot = "/shots/sh010.mov";
    const std::string id = DraftsByShot()[shot].Add(7, 1007, 42, "more grain", "en", "e");
    // A stale text is refused with the same answer as a missing draft, so an edit cannot overwrite
    // words the caller has not seen.
    EXPECT_EQ(EditOrDiscardDraft(false, shot, id, "other text", "x"), "no such draft (it changed or is gone)");
    EXPECT_EQ(EditOrDiscardDraft(false, shot, id, "more grain", "   "), "the new text is empty");
    EXPECT_EQ(EditOrDiscardDraft(false, shot, id, "more grain", "less grain"), "");
    EXPECT_EQ(DraftsByShot()[shot].drafts[0].text, "less grain");
    EXPECT_EQ(ValidateDraft(shot, id, "less grain"), "the draft's shot is not in the playlist");
    EXPECT_EQ(DraftsByShot()[shot].drafts.size(), 1u) << "a refused validation keeps the draft";
    EXPECT_EQ(DraftJson(shot, DraftsByShot()[shot].drafts[0])["row"], -1);
    EXPECT_EQ(EditOrDiscardDraft(true, shot, id, "less grain", ""), "");
    // Uses count because operator[] would create the shot again.
    EXPECT_EQ(DraftsByShot().count(shot), 0u) << "the emptied shot goes";
    EXPECT_EQ(AppendDraftToNote("", "b"), "b");
    EXPECT_EQ(AppendDraftToNote("a", "b"), "a\nb");
    EXPECT_EQ(AppendDraftToNote("a\n", "b"), "a\nb");
}

}  // namespace
