// The text a playlist document is saved as.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/playlist_item_note.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_writer.h"
#include "tests/playlist/saved_playlist_of_document.h"

namespace {

using nlohmann::json;
using testsupport::SavedPlaylistJson;

// The kept form is indented by four spaces and ends in a newline; the compact one has neither. An
// empty document still writes its index, as -1, and its empty row list, but none of the optional
// keys.
TEST(PlaylistDocumentWriterTest, TextForms) {
    const json empty = SavedPlaylistJson(PlaylistDocument{});
    EXPECT_EQ(PlaylistDocumentText(empty, PlaylistTextForm::kKept),
              "{\n    \"current_idx\": -1,\n    \"playlist\": []\n}\n");
    EXPECT_EQ(PlaylistDocumentText(empty, PlaylistTextForm::kCompact), R"({"current_idx":-1,"playlist":[]})");

    PlaylistDocument document;
    PlaylistItem row;
    row.path = "/m/Été.mov";
    row.notes = "a\tb\x01";
    row.custom_fps = 0.1f;
    document.rows.push_back({row});
    const std::string text = PlaylistDocumentText(SavedPlaylistJson(document), PlaylistTextForm::kKept);
    // 0.1f widened to double is 0.10000000149011612, and writing that value in full lets the same
    // float be read back. The twelve spaces are three levels: root, `playlist` array, row.
    EXPECT_NE(text.find("\n            \"custom_fps\": 0.10000000149011612,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"notes\": \"a\\tb\\u0001\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"path\": \"/m/Été.mov\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"annotations\": {}"), std::string::npos) << text;
    // Keys in byte order: "annotations" opens the row, "target_fps_idx" closes it.
    EXPECT_LT(text.find("\"annotations\""), text.find("\"target_fps_idx\""));

    row.custom_fps = 24.0f;
    // A whole rate keeps its ".0", so a JSON reader still takes it for a floating-point number and
    // not an integer.
    EXPECT_EQ(PlaylistDocumentText(WritePlaylistRowJson(row)["custom_fps"], PlaylistTextForm::kCompact), "24.0");
}

TEST(PlaylistDocumentWriterTest, RowKeysAndNoteChoice) {
    const json plain = WritePlaylistRowJson(PlaylistItem{});
    json keys = json::array();
    // items() walks a json object in sorted key order, so the expected list must stay sorted when
    // a key is added to it.
    for (const auto& [key, value] : plain.items()) keys.push_back(key);
    EXPECT_EQ(keys, json({"annotations", "color_space_user_set", "custom_fps", "has_saved_settings", "in_frame",
                          "is_video", "notes", "out_frame", "path", "status", "target_fps_idx"}));

    PlaylistItem row;
    row.notes = std::string(20000, 'n');
    FillNoteEditBufferFromNotes(row);  // the buffer holds only the cut of the long note
    // A buffer that is just the cut of `notes` counts as unedited and the full text is saved;
    // taking the buffer would shorten the note for good. Once the buffer says something else, it
    // wins.
    EXPECT_EQ(WritePlaylistRowJson(row)["notes"], row.notes);
    SetNoteEditBuffer(row, "edited");
    EXPECT_EQ(WritePlaylistRowJson(row)["notes"], "edited");

    row.has_saved_settings = true;
    row.input_space_name = "ACEScg";
    row.input_space_name_for = row.grading->input_space + 1;  // chosen for another input space
    // has_saved_settings is on and the grading is written, so the name is missing because of the
    // mismatch alone.
    EXPECT_FALSE(WritePlaylistRowJson(row).contains("input_space_name"));
    EXPECT_TRUE(WritePlaylistRowJson(row).contains("grading"));
}

// nlohmann's dump throws on ill-formed UTF-8 by default, which would stop the save, so no bad byte
// may reach the text. Paths get a percent escape that can be undone; a note gets U+FFFD (EF BF BD)
// and its byte is gone.
TEST(PlaylistDocumentWriterTest, FileNamesThatAreNotUtf8NeverStopASave) {
    PlaylistDocument document;
    PlaylistItem row;
    // A C++ hex escape takes in every hex digit after it, so the character following one in these
    // strings must not be a digit or a letter from A to F.
    row.path = "/m/caf\xE9_\xF0\x9F\x8E\xAC.mov";  // Latin-1 é beside a valid emoji
    row.source_swf = "/m/\xC0\xAF.swf";            // an overlong encoding
    row.notes = "bad \xFF byte";
    document.rows.push_back({row});
    KeptNotes kept;
    kept.path = "/m/old\x80.mov";
    kept.text = "kept";
    document.kept_notes["k"] = kept;

    const std::string text = PlaylistDocumentText(SavedPlaylistJson(document), PlaylistTextForm::kKept);
    const PlaylistDocumentParse parsed = ParsePlaylistDocument(text);
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    const PlaylistItem& back = parsed.document.rows.at(0).item;
    EXPECT_EQ(back.path, "/m/caf%E9_\xF0\x9F\x8E\xAC.mov");
    EXPECT_EQ(back.source_swf, "/m/%C0%AF.swf");
    EXPECT_EQ(back.notes, "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(parsed.document.kept_notes.begin()->second.path, "/m/old%80.mov");
    EXPECT_EQ(EscapeNonUtf8Path("/ok/100%.mov"), "/ok/100%.mov");
}

TEST(PlaylistDocumentWriterTest, EscapedPathsReadBackAsTheirBytes) {
    struct Case {
        const char* bytes;
        const char* written;
    };
    const Case cases[] = {
        {"/m/caf\xE9.mov", "/m/caf%E9.mov"},
        {"/m/50%\xE9.mov", "/m/50%25%E9.mov"},  // "%" escaped beside an odd byte
        {"/ok/100%41.mov", "/ok/100%41.mov"},   // valid UTF-8 stays as it is
        {"/ok/caf\xC3\xA9.mov", "/ok/caf\xC3\xA9.mov"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeNonUtf8Path(c.bytes), c.written) << c.written;
        // Decoding "%41" in the third case would give "A", a path that needs no escape in the
        // first place, so it has to be read as literal text.
        EXPECT_EQ(UnescapeIllFormedPath(c.written), c.bytes) << c.written;
    }
    EXPECT_EQ(UnescapeIllFormedPath("/m/%zz%E"), "/m/%zz%E");  // no whole escape
}

TEST(PlaylistDocumentWriterTest, OptionalRootAndTrackingMembers) {
    const json rows = json::array();
    EXPECT_FALSE(WritePlaylistHeaderJson(-1, rows, json::array(), FramingGuides{}).contains("clip_annotations"));
    EXPECT_FALSE(WritePlaylistHeaderJson(-1, rows, json::array(), FramingGuides{}).contains("framing_guides"));
    // Guides off but at another opacity still differ from the defaults.
    FramingGuides faint;
    faint.opacity = 30;
    const json root = WritePlaylistHeaderJson(-1, rows, json::array({1}), faint);
    EXPECT_TRUE(root.contains("clip_annotations"));
    EXPECT_EQ(root["framing_guides"], FramingGuidesToJson(faint));

    PlaylistItem row;
    row.x_tracking.Edit().studio_status_of = 1;  // without its studio status it means nothing
    EXPECT_FALSE(WritePlaylistRowJson(row).contains("x_tracking"));
    row.x_tracking.Edit().shotgrid_version_id = 5;
    EXPECT_EQ(WritePlaylistRowJson(row)["x_tracking"]["shotgrid_version_id"], 5);

    // A kept entry with only a blank note is not saved.
    PlaylistDocument document;
    KeptNotes blank;
    blank.path = "/m/a.mov";
    blank.text = "   ";
    // An emptied frame does not count as a drawing here, unlike in a row, so this entry has
    // nothing to keep and the whole key goes with it.
    blank.drawings[12].strokes = {};
    document.kept_notes["a"] = blank;
    EXPECT_FALSE(SavedPlaylistJson(document).contains("clip_annotations"));
}

}  // namespace
