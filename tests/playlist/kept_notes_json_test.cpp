// Kept notes saved as "clip_annotations" and merged back from a document.
#include "playlist/kept_notes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// Builds a frame with one stroke of one point. Only x varies, so reading it back tells which frame
// survived a merge. json::array is spelled out because nlohmann has to guess between object and
// array for a plain brace list.
json StrokeFrame(float x) {
    return {{"strokes", json::array({{{"points", json::array({{{"x", x}, {"y", 0.5}, {"p", 1.0}}})},
                                      {"color", {1.0, 0.0, 0.0, 1.0}}}})}};
}

// One character repeated 64 times has the length of a SHA-256 in hex, so a single digit is enough
// to tell attachments apart.
json Attachment(char digit) {
    return {{"sha256", std::string(64, digit)},
            {"name", "p.png"},
            {"content_type", "image/png"},
            {"bytes", 10},
            {"width", 4},
            {"height", 4}};
}

// The order of the members matters. temp_ must exist before appdata_ reads its path, and APPDATA
// must point there before playlist_ is built. Destruction runs in reverse, so the playlist goes
// while the variable is still set.
class KeptNotesJsonTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    // at throws for a missing entry, where operator[] would add an empty one and upset the size
    // checks.
    const KeptNotes& Entry(const std::string& path) { return playlist_.kept_notes.at(MediaKeyOf(path)); }
};

TEST(KeptNotesEntryJsonTest, WritesOnlyWhatCountsAndSkipsEmptyEntries) {
    KeptNotes blank;
    blank.path = "/a/clip.mov";
    blank.text = " \t\n";
    blank.note_in = 1;
    blank.note_out = 5;
    // Indexing creates frame 12 in the map, but a frame without strokes does not make the entry
    // worth saving.
    blank.drawings[12].strokes = {};
    EXPECT_TRUE(WriteKeptNotesEntryJson(blank).is_null());

    KeptNotes with_picture = blank;
    NoteAttachment attachment;
    attachment.sha256 = std::string(64, 'a');
    attachment.local_path = "/tmp/p.png";
    // One attachment is enough to turn the null result above into an object.
    with_picture.attachments.push_back(attachment);
    const json picture = WriteKeptNotesEntryJson(with_picture);
    ASSERT_TRUE(picture.is_object());
    EXPECT_FALSE(picture.contains("notes"));
    // The passage 1..5 is valid in itself but goes with the note, and this note is blank.
    EXPECT_FALSE(picture.contains("note_in"));
    EXPECT_FALSE(picture.contains("shot"));
    // The annotations key is written even when it holds nothing, unlike notes, note_in and shot,
    // which are left out.
    EXPECT_EQ(picture["annotations"], json::object()) << "frames without strokes are not saved";
    EXPECT_EQ(picture["attachments"].size(), 1u);

    KeptNotes noted;
    noted.path = "/a/clip.mov";
    noted.text = "Fix it";
    noted.note_in = 10;
    noted.note_out = 5;  // a reversed passage is not written
    noted.shot = "SH010";
    const json text = WriteKeptNotesEntryJson(noted);
    EXPECT_EQ(text["notes"], "Fix it");
    EXPECT_EQ(text["shot"], "SH010");
    EXPECT_FALSE(text.contains("note_in"));
}

TEST_F(KeptNotesJsonTest, ElementsOfOneMediaFillOneEntryWithoutLossOrDuplicates) {
    json first = {{"path", R"(/shots/plate.0001.exr)"},
                  {"notes", "Sky too bright"},
                  {"note_in", 3},
                  {"note_out", 8},
                  {"shot", "SH010"},
                  {"attachments", json::array({Attachment('a'), Attachment('b')})},
                  {"annotations", {{"4", StrokeFrame(0.1f)}, {"5", StrokeFrame(0.2f)}}}};
    json attachments = json::array({Attachment('b')});
    // With a and b kept from the first element and b repeated here, there are eleven different
    // attachments. The limit cuts them after a, b and 1 to 6, so index 7 holds 6.
    for (char digit = '1'; digit <= '9'; ++digit) attachments.push_back(Attachment(digit));
    json second = {{"path", "/shots/plate.0042.exr"},
                   {"notes", "Sky too bright"},  // already kept: not added again
                   {"note_in", 20},
                   {"shot", "SH010_B"},
                   {"attachments", attachments},
                   {"annotations", {{"5", StrokeFrame(0.9f)}}}};
    const int32_t generation = playlist_.KeptNotesGeneration();
    // Set to 0 so that the 1 checked at the end must come from the merge.
    playlist_.restore_pending = 0;
    // Both paths reduce to the key /shots/plate.#.exr, and the elements are merged in array order.
    playlist_.MergeNotesJson(json::array({first, second}));

    ASSERT_EQ(playlist_.kept_notes.size(), 1u);
    const KeptNotes& entry = Entry("/shots/plate.0001.exr");
    EXPECT_EQ(entry.path, "/shots/plate.0042.exr");
    EXPECT_EQ(entry.text, "Sky too bright");
    // The passage 3..8 that came first stays, and the later note_in of 20 is ignored. Path and
    // shot work the other way round: the later element wins.
    EXPECT_EQ(entry.note_in, 3);
    EXPECT_EQ(entry.note_out, 8);
    EXPECT_EQ(entry.shot, "SH010_B");
    ASSERT_EQ(entry.attachments.size(), kMaxKeptAttachments);
    EXPECT_EQ(entry.attachments[1].sha256, std::string(64, 'b'));
    EXPECT_EQ(entry.attachments[2].sha256, std::string(64, '1'));
    EXPECT_EQ(entry.attachments[7].sha256, std::string(64, '6'));
    // Frame 4 comes only from the first element and stays. Frame 5 is in both and ends with just
    // the stroke of the second.
    ASSERT_EQ(entry.drawings.size(), 2u);
    ASSERT_EQ(entry.drawings.at(5).strokes.size(), 1u) << "a document frame replaces the kept frame";
    EXPECT_FLOAT_EQ(entry.drawings.at(5).strokes[0].points[0].x, 0.9f);
    // The generation rises once for each merged element, not once for the call.
    EXPECT_EQ(playlist_.KeptNotesGeneration(), generation + 2);
    EXPECT_EQ(playlist_.restore_pending, 1);
}

TEST_F(KeptNotesJsonTest, OddElementsAreSkippedOrReadAsFarAsTheyGo) {
    playlist_.MergeNotesJson(json::object({{"path", "/a/x.mov"}}));
    playlist_.MergeNotesJson("not an array");
    // An object or a string in place of the array is ignored as a whole, even when the object
    // looks like a valid element.
    EXPECT_EQ(playlist_.KeptNotesGeneration(), 0);

    playlist_.MergeNotesJson(json::array({
        42,
        {{"path", 7}, {"notes", "lost"}},
        {{"path", "/a/blank.mov"}, {"notes", "   "}, {"note_in", 4}},
        {{"path", "/a/shot.mov"}, {"shot", std::string(257, 's')}},
        {{"path", "/a/frames.mov"},
         {"annotations",
          {{"0007", StrokeFrame(0.1f)},
           {"7", StrokeFrame(0.7f)},
           {"x1", StrokeFrame(0.3f)},
           {"99999999999", StrokeFrame(0.3f)},
           {"8", {{"strokes", "bad"}}}}}},
        {{"path", "/a/typed.mov"},
         {"notes", "kept"},
         {"note_in", 2},
         {"attachments", 5},
         {"annotations", {{"1", StrokeFrame(0.1f)}}}},
    }));
    // Of the six elements, 42 and the one whose path is a number are passed over. The other four
    // each count and each get an entry, even if little in them could be read.
    EXPECT_EQ(playlist_.KeptNotesGeneration(), 4);
    EXPECT_EQ(playlist_.kept_notes.size(), 4u);

    const KeptNotes& blank = Entry("/a/blank.mov");
    EXPECT_EQ(blank.note_in, -1) << "no passage is read for a blank note";
    // A shot name of 257 characters is dropped whole rather than shortened, and the entry stays.
    EXPECT_TRUE(Entry("/a/shot.mov").shot.empty());

    const KeptNotes& frames = Entry("/a/frames.mov");
    // "0007" and "7" both mean frame 7. The other keys fall away: "x1" is no number, 99999999999
    // does not fit 32 bits, and the strokes of frame 8 are not an array.
    ASSERT_EQ(frames.drawings.size(), 1u);
    EXPECT_FLOAT_EQ(frames.drawings.at(7).strokes[0].points[0].x, 0.7f) << "\"7\" sorts after \"0007\"";

    const KeptNotes& typed = Entry("/a/typed.mov");
    EXPECT_EQ(typed.text, "kept");
    EXPECT_EQ(typed.note_in, 2);
    // The attachments value of the wrong type costs only the attachments; the fields beside it are
    // still read.
    EXPECT_EQ(typed.drawings.size(), 1u);
}

TEST_F(KeptNotesJsonTest, SavedArrayMergesBackUnchanged) {
    KeptNotes& entry = playlist_.kept_notes[MediaKeyOf("/a/clip.mov")];
    entry.path = "/a/clip.mov";
    entry.text = "Grain";
    entry.note_in = 2;
    entry.note_out = 9;
    entry.shot = "SH020";
    entry.drawings[3].strokes.push_back({});
    entry.drawings[3].strokes[0].points = {{0.25f, 0.5f, 1.0f}};
    playlist_.kept_notes[MediaKeyOf("/a/empty.mov")].path = "/a/empty.mov";

    const json saved = WriteKeptNotesArrayJson(playlist_.kept_notes);
    ASSERT_EQ(saved.size(), 1u) << "an entry with nothing in it is not saved";

    // A separate manager is used, so a field that the JSON failed to carry would show up as
    // missing instead of being found in the original entry.
    PlaylistManager reloaded;
    reloaded.MergeNotesJson(saved);
    const KeptNotes& back = reloaded.kept_notes.at(MediaKeyOf("/a/clip.mov"));
    EXPECT_EQ(back.path, entry.path);
    EXPECT_EQ(back.text, entry.text);
    EXPECT_EQ(back.note_in, 2);
    EXPECT_EQ(back.note_out, 9);
    EXPECT_EQ(back.shot, "SH020");
    ASSERT_EQ(back.drawings.at(3).strokes.size(), 1u);
    EXPECT_FLOAT_EQ(back.drawings.at(3).strokes[0].points[0].x, 0.25f);
}

}  // namespace
