/*
 * Builds the JSON values of a playlist document from rows, drawings, kept notes and framing
 * guides; making text of them is left to others. A row gets its fixed keys first, then the
 * optional ones whose condition holds, and last the carried members that this code does not write
 * itself, so a written key wins over a carried one. The row's own floats and texts are made fit
 * for JSON on the way in: a non-finite number becomes a default and ill-formed text is escaped or
 * repaired. Kept notes follow the same pattern, one array element per entry.
 */
#include "playlist/playlist_writer.h"

#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "colour/grade_json.h"
#include "foundation/text.h"
#include "model/note_json.h"
#include "model/playlist_item_note.h"
#include "model/shot_cdl.h"
#include "model/stroke_json.h"
#include "model/tracking_metadata_json.h"
#include "playlist/kept_notes.h"

namespace {

using json = nlohmann::json;

// Adds the members of `kept` that `object` lacks; the object's own win.
void AddMissingMembers(json& object, const json& kept) {
    // items() also walks an array, with its indexes as keys, so without this check a kept array
    // would land in `object` as members "0", "1" and so on.
    if (!kept.is_object()) return;
    for (const auto& [key, value] : kept.items()) {
        // The comparison is made at this level only: a nested object present on both sides is not
        // merged, and the one in `object` stays as it is.
        if (!object.contains(key)) object[key] = value;
    }
}

// JSON has no NaN or infinity: such a value would be written as null, which
// the reader refuses, and the whole playlist would no longer open. The
// member's default is written instead.
float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

json WritePlaylistRowJson(const PlaylistItem& row) {
    const std::string note = PlaylistItemNoteText(row);
    json object = {
        {"path", EscapeNonUtf8Path(row.path)},
        {"in_frame", row.in_frame},
        {"out_frame", row.out_frame},
        {"notes", SanitizeUtf8(note)},
        {"is_video", row.is_video},
        {"color_space_user_set", row.color_space_user_set},
        {"status", row.status},
        {"target_fps_idx", row.target_fps_idx},
        {"custom_fps", FiniteOr(row.custom_fps, 24.0f)},
        {"has_saved_settings", row.has_saved_settings},
        {"annotations", WriteAnnotationsJson(row.annotations)},
    };
    if (!row.source_swf.empty()) object["source_swf"] = EscapeNonUtf8Path(row.source_swf);
    // Frame 0 is a real start and is written; a negative value leaves the key out.
    if (row.start_frame >= 0) object["start_frame"] = row.start_frame;
    if (row.single_frame) object["single_frame"] = true;
    // The passage goes with the note: when the note text is empty, note_in and note_out are not
    // written.
    if (!note.empty()) WriteNotePassage(object, row.note_in, row.note_out);
    if (!row.guest_notes.empty()) object["guest_notes"] = WriteGuestNotes(row.guest_notes);
    if (!row.attachments.empty()) object["attachments"] = WriteNoteAttachments(row.attachments);
    if (row.has_saved_settings) WriteSavedViewSettingsJson(object, row);
    if (row.cdl->present) {
        object["cdl"] = CdlStateToJson(row.cdl);
    } else if (!row.cdl->extra->is_null()) {
        object["cdl"] = *row.cdl->extra;  // refused when read: written back as it came
    }
    if (TrackingHasAny(row.x_tracking)) object["x_tracking"] = TrackingMetadataJsonOf(row.x_tracking);
    // Has to stay last. An optional key left out above is absent here, so a carried member of that
    // name would be added.
    if (row.document_unknown_keys->is_object()) AddMissingMembers(object, *row.document_unknown_keys);
    return object;
}

void WriteSavedViewSettingsJson(json& object, const PlaylistItem& row) {
    object["par_idx"] = row.par_idx;
    // Each fallback is the neutral value of its setting: a NaN zoom is written as 1.0, an infinite
    // pan as 0.0.
    object["custom_par"] = FiniteOr(row.custom_par, 1.0f);
    object["zoom"] = FiniteOr(row.zoom, 1.0f);
    object["pan_x"] = FiniteOr(row.pan_x, 0.0f);
    object["pan_y"] = FiniteOr(row.pan_y, 0.0f);
    object["fit_mode"] = row.fit_mode;
    object["flip_h"] = row.flip_h;
    object["flip_v"] = row.flip_v;
    object["rotation"] = row.rotation;
    object["grading"] = GradeToJson(row.grading, false);
    // A name chosen for another input space no longer describes this grade.
    if (!row.input_space_name.empty() && row.input_space_name_for == row.grading->input_space) {
        object["input_space_name"] = SanitizeUtf8(row.input_space_name);
    }
}

json WriteAnnotationsJson(const RowDrawings& drawings) {
    // A default-made json is null; starting from an object makes a row without drawings write {}.
    json object = json::object();
    for (const auto& [frame, record] : drawings) {
        json strokes = json::array();
        for (const Stroke& stroke : record.strokes) {
            json value;
            WriteStrokeShape(value, stroke);
            strokes.push_back(std::move(value));
        }
        // The keys are texts and sort as such: frames 9 and 10 come out as "10", then "9".
        object[std::to_string(frame)] = {{"strokes", std::move(strokes)}};
    }
    return object;
}

json WritePlaylistHeaderJson(int32_t current_idx, json rows, const json& kept_notes, const FramingGuides& guides) {
    json root = {{"current_idx", current_idx}, {"playlist", std::move(rows)}};
    if (kept_notes.is_array() && !kept_notes.empty()) root["clip_annotations"] = kept_notes;
    if (guides != FramingGuides{}) root["framing_guides"] = FramingGuidesToJson(guides);
    return root;
}

json WriteKeptNotesArrayJson(const KeptNotesMap& kept, const std::map<std::string, JsonValue>& unknown_keys) {
    json array = json::array();
    for (const auto& [key, entry] : kept) {
        json element = WriteKeptNotesEntryJson(entry);
        // Must come before the path is set: indexing a null json by key turns it into an object,
        // and the entry could no longer be told from one worth writing. Its unknown members are
        // dropped with it.
        if (element.is_null()) continue;
        element["path"] = EscapeNonUtf8Path(entry.path);
        const auto unknown = unknown_keys.find(key);
        if (unknown != unknown_keys.end()) AddMissingMembers(element, *unknown->second);
        array.push_back(std::move(element));
    }
    return array;
}

void AddUnknownRootMembers(json& root, const json& unknown_keys) { AddMissingMembers(root, unknown_keys); }
