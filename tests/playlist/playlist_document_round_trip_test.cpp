// A playlist written to its document text and parsed back must come back the
// same, member by member, and keep what this version does not understand.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/framing_guides.h"
#include "model/playlist_item_note.h"
#include "playlist/media_key.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_writer.h"
#include "tests/playlist/saved_playlist_of_document.h"

namespace playlist_document_round_trip_test {

using nlohmann::json;
using testsupport::SavedPlaylistJson;

Stroke MakeStroke(const std::string& text, float size) {
    Stroke stroke;
    stroke.text = text;
    stroke.size = size;
    return stroke;
}

// The digest is one character repeated 64 times, the length of a SHA-256 in hex, so pass a hex
// digit. Attachments made from 'a' and 'b' differ in nothing else.
NoteAttachment MakeAttachment(char digit) {
    NoteAttachment attachment;
    attachment.sha256 = std::string(64, digit);
    attachment.name = "sketch.png";
    attachment.content_type = "image/png";
    attachment.bytes = 2048;
    attachment.width = 320;
    attachment.height = 180;
    return attachment;
}

// A dropped member shows up in ExpectSameRow only when its value here differs from the default a
// fresh row has. A newly saved member therefore needs a telling value here as well as a line in
// that comparison.
PlaylistItem MovieRow() {
    PlaylistItem row;
    row.path = "/shows/abc/sh010_comp_v003.mov";
    row.is_video = true;
    row.in_frame = 12;
    row.out_frame = 140;
    row.notes = "Edge of frame flickers, déjà vu";
    // The writer may take the note from the edit buffer or from `notes`; with the same text in
    // both, its choice cannot change this row. SequenceRow takes the case of an empty buffer.
    SetNoteEditBuffer(row, row.notes);
    row.note_in = 20;
    row.note_out = 33;
    row.status = kStatusNotApproved;
    row.target_fps_idx = 0;
    // Has no exact binary form, so the exact comparison later holds the save to the float's full
    // value: a text rounded to too few digits could read back as a neighbouring float.
    row.custom_fps = 23.976f;
    row.color_space_user_set = true;
    row.guest_notes.push_back(GuestNote{"guest-note-1", "ann", "", "Too dark", 4, 0, {}});
    row.attachments.push_back(MakeAttachment('a'));
    // Annotations are written as a JSON object, whose keys are strings, so a negative frame has to
    // survive the way to "-3" and back.
    row.annotations[-3].strokes = {MakeStroke("circle", 7.5f)};
    row.annotations[12].strokes = {};  // an emptied frame is kept in a row
    row.has_saved_settings = true;
    row.par_idx = 2;
    row.custom_par = 1.5f;
    row.zoom = 2.25f;
    row.pan_x = -0.1f;
    row.pan_y = 0.3f;
    row.fit_mode = false;
    row.flip_h = true;
    row.rotation = 3;
    row.grading.Edit().exposure = 0.5f;
    row.grading.Edit().input_space = kInputArriLogC3;
    row.input_space_name = "ARRI LogC3 (EI800)";
    // Must match the grading's input space set above. The writer leaves the name out when the two
    // differ, and it could then not come back.
    row.input_space_name_for = kInputArriLogC3;
    row.input_space_name_flag = 2;
    row.cdl.Edit().present = true;
    // Present but switched off: the two flags have to be saved apart, or a disabled CDL would come
    // back enabled or not at all.
    row.cdl.Edit().on = false;
    row.cdl.Edit().values.slope = {1.1f, 1.0f, 0.9f};
    row.cdl.Edit().id = "sh010";
    row.x_tracking.Edit().shot_id = "1201";
    row.x_tracking.Edit().shot_name = "sh010";
    row.x_tracking.Edit().version_id = "v003";
    // Larger than 32 bits can hold (4,294,967,295 at most), so a narrowing anywhere between save
    // and load changes it.
    row.x_tracking.Edit().shotgrid_version_id = 9'000'000'001;
    row.x_tracking.Edit().tracker_kind = "shotgrid";
    row.x_tracking.Edit().studio_status = "rev";
    row.x_tracking.Edit().studio_status_of = kStatusNotApproved;
    row.x_tracking.Edit().published = {"n7", "h", "2026-01-02", ""};
    row.x_tracking.Edit().extra = json{{"ocio_context", {{"SHOT", "sh010"}}}};
    return row;
}

PlaylistItem SequenceRow() {
    PlaylistItem row;
    row.path = "/shows/abc/plates/sh020.1001.exr";
    row.single_frame = false;
    row.start_frame = 1001;
    row.notes = "x";  // held in `notes` only, its edit buffer empty
    // The second stroke has no text, yet must stay: dropping it as blank would leave one stroke
    // where two are expected.
    row.annotations[1001].strokes = {MakeStroke("arrow", 3.0f), MakeStroke("", 1.0f)};
    return row;
}

// With no path, this row is known only by its tracking record. The names set at the end repeat
// shot_name and version_id, since the loaded row is compared with them; the other two rows leave
// both members at their defaults, and a load must do so too.
PlaylistItem TrackerRowWithoutMedia() {
    PlaylistItem row;
    row.x_tracking.Edit().tracker_kind = "ftrack";
    row.x_tracking.Edit().shot_name = "sh030";
    row.x_tracking.Edit().version_id = "v1";
    row.display_name = "sh030";  // what a load names such a row
    row.version_label = "v1";
    return row;
}

// Compares member by member so that a failure names the member, with the path as trace. gtest's
// ASSERT macros return from the enclosing function, which is this helper: after one fails the
// remaining members go unchecked, while the caller's loop goes on to the next row.
void ExpectSameRow(const PlaylistItem& got, const PlaylistItem& want) {
    SCOPED_TRACE(want.path);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.source_swf, want.source_swf);
    EXPECT_EQ(got.in_frame, want.in_frame);
    EXPECT_EQ(got.out_frame, want.out_frame);
    EXPECT_EQ(got.start_frame, want.start_frame);
    EXPECT_EQ(got.notes, want.notes);
    EXPECT_EQ(PlaylistItemNoteText(got), PlaylistItemNoteText(want));
    EXPECT_EQ(got.note_in, want.note_in);
    EXPECT_EQ(got.note_out, want.note_out);
    EXPECT_EQ(got.is_video, want.is_video);
    EXPECT_EQ(got.single_frame, want.single_frame);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.guest_notes, want.guest_notes);
    EXPECT_EQ(got.attachments, want.attachments);
    ASSERT_EQ(got.annotations.size(), want.annotations.size());
    for (const auto& [frame, drawings] : want.annotations) {
        // Checked before at(), which throws for a missing key. As the sizes are already known to
        // be equal, finding each wanted frame also rules out an extra one.
        ASSERT_TRUE(got.annotations.count(frame)) << frame;
        const std::vector<Stroke>& strokes = got.annotations.at(frame).strokes;
        ASSERT_EQ(strokes.size(), drawings.strokes.size()) << frame;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_EQ(strokes[i].text, drawings.strokes[i].text);
            EXPECT_EQ(strokes[i].size, drawings.strokes[i].size);
        }
    }
    EXPECT_EQ(got.has_saved_settings, want.has_saved_settings);
    EXPECT_EQ(got.color_space_user_set, want.color_space_user_set);
    EXPECT_EQ(got.grading, want.grading);
    EXPECT_EQ(got.input_space_name, want.input_space_name);
    EXPECT_EQ(got.input_space_name_for, want.input_space_name_for);
    EXPECT_EQ(got.input_space_name_flag, want.input_space_name_flag);
    EXPECT_EQ(got.cdl, want.cdl);
    EXPECT_EQ(got.par_idx, want.par_idx);
    EXPECT_EQ(got.custom_par, want.custom_par);
    EXPECT_EQ(got.zoom, want.zoom);
    EXPECT_EQ(got.pan_x, want.pan_x);
    EXPECT_EQ(got.pan_y, want.pan_y);
    EXPECT_EQ(got.fit_mode, want.fit_mode);
    EXPECT_EQ(got.flip_h, want.flip_h);
    EXPECT_EQ(got.flip_v, want.flip_v);
    EXPECT_EQ(got.rotation, want.rotation);
    EXPECT_EQ(got.target_fps_idx, want.target_fps_idx);
    EXPECT_EQ(got.custom_fps, want.custom_fps);
    EXPECT_EQ(got.x_tracking, want.x_tracking);
    EXPECT_EQ(got.display_name, want.display_name);
    EXPECT_EQ(got.version_label, want.version_label);
}

PlaylistDocumentParse Parse(const std::string& text) { return ParsePlaylistDocument(text); }

TEST(PlaylistDocumentRoundTripTest, EveryMemberComesBack) {
    PlaylistDocument document;
    document.rows = {{MovieRow()}, {SequenceRow()}, {TrackerRowWithoutMedia()}};
    document.current_idx = 1;
    document.has_current_idx = true;
    KeptNotes kept;
    kept.path = "/shows/abc/old/sh005.mov";
    kept.drawings[40].strokes = {MakeStroke("kept", 2.0f)};
    kept.text = "Removed but remembered";
    kept.note_in = 40;
    kept.note_out = 48;
    kept.shot = "sh005";
    kept.attachments = {MakeAttachment('b')};
    // The key is built from the path because the parsed key is compared with MediaKeyOf(kept.path)
    // below; an arbitrary one would fail that check.
    document.kept_notes[MediaKeyOf(kept.path)] = kept;
    document.framing_guides = json{{"on", true}, {"mask", "2.39"}, {"center_cross", true}, {"opacity", 40}};
    document.paths_relative = true;

    for (PlaylistTextForm form : {PlaylistTextForm::kKept, PlaylistTextForm::kCompact}) {
        const std::string text = PlaylistDocumentText(SavedPlaylistJson(document), form);
        const PlaylistDocumentParse parsed = Parse(text);
        ASSERT_TRUE(parsed.ok()) << parsed.message;
        const PlaylistDocument& back = parsed.document;
        EXPECT_TRUE(back.warnings.empty());
        ASSERT_EQ(back.rows.size(), document.rows.size());
        for (std::size_t i = 0; i < back.rows.size(); ++i) ExpectSameRow(back.rows[i].item, document.rows[i].item);
        EXPECT_EQ(back.current_idx, 1);
        EXPECT_TRUE(back.has_current_idx);
        ASSERT_EQ(back.kept_notes.size(), 1u);
        const KeptNotes& kept_back = back.kept_notes.begin()->second;
        EXPECT_EQ(back.kept_notes.begin()->first, MediaKeyOf(kept.path));
        EXPECT_EQ(kept_back.path, kept.path);
        EXPECT_EQ(kept_back.text, kept.text);
        EXPECT_EQ(kept_back.note_in, kept.note_in);
        EXPECT_EQ(kept_back.note_out, kept.note_out);
        EXPECT_EQ(kept_back.shot, kept.shot);
        EXPECT_EQ(kept_back.attachments, kept.attachments);
        ASSERT_EQ(kept_back.drawings.count(40), 1u);
        EXPECT_EQ(kept_back.drawings.at(40).strokes.at(0).text, "kept");
        // The document holds the guides as bare JSON, while FramingGuidesFromJson looks for them
        // under their key in a root object, so they are wrapped again first. The mask text "2.39"
        // becomes index 2.
        const FramingGuides guides = FramingGuidesFromJson(json{{"framing_guides", back.framing_guides}});
        EXPECT_EQ(guides.mask, 2u);
        EXPECT_TRUE(guides.center_cross);
        EXPECT_EQ(guides.opacity, 40);
        EXPECT_TRUE(back.paths_relative);

        // Saving what was read gives the same bytes again.
        EXPECT_EQ(PlaylistDocumentText(SavedPlaylistJson(back), form), text);
    }
}

// A file's tracking record is held to the automation channel's bounds: the
// record goes with a notice, the row stays.
TEST(PlaylistDocumentRoundTripTest, OversizedTrackingRecordsAreLeftOutOfTheirRow) {
    // Nine wraps around an empty array give ten levels. That record stays tiny, so only its
    // nesting can get it refused, whereas `big` is flat and only its length can.
    json deep = json::array();
    for (int i = 0; i < 9; ++i) deep = json::array({deep});
    const json big = {{"shot_id", "7"}, {"site_extra", std::string(70000, 'x')}};
    for (const json& tracking : {json{{"shot_id", "7"}, {"site_extra", deep}}, big}) {
        // nlohmann reads a list of string-and-value pairs as an object and other lists as arrays,
        // so the extra braces around the row make `playlist` an array of one row.
        const json document = {{"playlist", {{{"path", "/m/b.mov"}, {"x_tracking", tracking}}}}};
        const PlaylistDocumentParse parsed = Parse(document.dump());
        ASSERT_TRUE(parsed.ok()) << parsed.message;
        ASSERT_EQ(parsed.document.warnings.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests that the notice opens
        // with the row's path.
        EXPECT_EQ(parsed.document.warnings[0].rfind("/m/b.mov: x_tracking ", 0), 0u) << parsed.document.warnings[0];
        EXPECT_NE(parsed.document.warnings[0].find(", left out"), std::string::npos);
        ASSERT_EQ(parsed.document.rows.size(), 1u);
        EXPECT_EQ(parsed.document.rows[0].item.path, "/m/b.mov");
        // The shot id was acceptable in itself; it is gone because the record is dropped whole,
        // not trimmed to its known keys.
        EXPECT_TRUE(parsed.document.rows[0].item.x_tracking->shot_id.empty());
    }
}

// Puts an unknown key at each of four levels: the root, a kept note, a row and its tracking
// record. The malformed `cdl` is a known key with a value that cannot be read, and it too must be
// written back as it came.
TEST(PlaylistDocumentRoundTripTest, UnknownKeysSurvive) {
    const std::string text = R"({
        "current_idx": 0,
        "future_root": {"layers": [1, [2, {"deep": null}]]},
        "clip_annotations": [
            {"path": "/m/a.mov", "notes": "kept", "colour_tag": "red"}
        ],
        "playlist": [{
            "path": "/m/b.mov",
            "review_round": 3,
            "cdl": {"slope": "not a list"},
            "x_tracking": {"shot_id": "7", "site_extra": {"k": [true]}}
        }]
    })";
    const PlaylistDocumentParse parsed = Parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    ASSERT_EQ(parsed.document.warnings.size(), 1u);  // the refused CDL
    EXPECT_NE(parsed.document.warnings[0].find(", left out"), std::string::npos);
    EXPECT_EQ(parsed.document.rows[0].item.cdl->refusal, "slope is not a list of three numbers");

    const json original = json::parse(text);
    // Compared key by key, not as a whole, because the writer adds members the text lacks, such as
    // the row's `annotations` and `status`.
    const json written = SavedPlaylistJson(parsed.document);
    EXPECT_EQ(written["future_root"], original["future_root"]);
    EXPECT_EQ(written["clip_annotations"][0]["colour_tag"], "red");
    const json& row = written["playlist"][0];
    EXPECT_EQ(row["review_round"], 3);
    EXPECT_EQ(row["cdl"], original["playlist"][0]["cdl"]);
    EXPECT_EQ(row["x_tracking"]["site_extra"], original["playlist"][0]["x_tracking"]["site_extra"]);
    EXPECT_EQ(row["x_tracking"]["shot_id"], "7");
}

// Kept keys fill gaps and do not replace a member the row writes itself. If they were merged last,
// the file would say "/elsewhere.mov" and "forged" in place of the row's own path and 1201.
TEST(PlaylistDocumentRoundTripTest, KnownMembersWinOverKeptOnes) {
    PlaylistItem row = MovieRow();
    row.document_unknown_keys = json{{"path", "/elsewhere.mov"}, {"later_key", 1}};
    row.x_tracking.Edit().extra = json{{"shot_id", "forged"}, {"kept", 2}};
    const json written = WritePlaylistRowJson(row);
    EXPECT_EQ(written["path"], row.path);
    EXPECT_EQ(written["later_key"], 1);
    EXPECT_EQ(written["x_tracking"]["shot_id"], "1201");
    EXPECT_EQ(written["x_tracking"]["kept"], 2);
}

}  // namespace playlist_document_round_trip_test
