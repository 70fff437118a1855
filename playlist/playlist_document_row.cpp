// Filling a playlist row from its checked row object.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "colour/grade_json.h"
#include "foundation/text.h"
#include "model/item_state_json.h"
#include "model/note_json.h"
#include "model/shot_cdl.h"
#include "model/stroke_checks.h"
#include "model/stroke_json.h"
#include "model/tracking_metadata_json.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_document_numbers.h"
#include "settings/last_session_restore_entry.h"

namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxInputSpaceNameBytes = 255;
constexpr uint8_t kInputSpaceFromFile = 2;
constexpr std::size_t kSha256HexDigits = 64;

// The key's value with the fallback when absent; validation has checked that
// a present value fits.
int32_t Int32Key(const json& object, const char* key, int32_t fallback) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    return Int32OfNumber(*found).value_or(fallback);
}

float FloatKey(const json& object, const char* key, float fallback) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    return FloatOfNumber(*found).value_or(fallback);
}

bool BoolKey(const json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string StemOf(std::string_view path) {
    std::string_view name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// Tracker media is stored under its SHA-256: 64 hex digits, a dot, an extension.
bool IsHashedMediaName(std::string_view name) {
    if (name.size() < kSha256HexDigits + 2 || name[kSha256HexDigits] != '.') return false;
    for (std::size_t at = 0; at < kSha256HexDigits; ++at) {
        const char c = name[at];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

void ReadRowNotesJson(const json& element, PlaylistItem& row) {
    const auto notes = element.find("notes");
    if (notes != element.end()) {
        row.notes = notes->get<std::string>();
        // The edit buffer is made when the note is first edited: until then
        // every reader falls back to the committed note.
        row.note_edit_buffer.Clear();
    }
    if (!row.notes.empty()) {
        const NotePassage passage = ReadNotePassage(element);
        row.note_in = passage.first;
        row.note_out = passage.last;
    }
    const auto guests = element.find("guest_notes");
    if (guests != element.end()) row.guest_notes = ReadGuestNotes(*guests);
    const auto attachments = element.find("attachments");
    if (attachments != element.end()) row.attachments = ReadNoteAttachments(*attachments);
}

// The reason an "input_space_name" value is refused; empty when it is taken.
std::string InputSpaceNameRefusal(const json& value) {
    if (!value.is_string()) return "input_space_name is not a string";
    const std::string& name = value.get_ref<const std::string&>();
    if (name.empty()) return "input_space_name is empty";
    for (unsigned char c : name) {
        if (c < 32 || c == 127) return "input_space_name has a control character";
    }
    if (SanitizeUtf8(name) != name) return "input_space_name is not UTF-8";
    if (name.size() > kMaxInputSpaceNameBytes) {
        return "input_space_name is longer than " + std::to_string(kMaxInputSpaceNameBytes) + " bytes";
    }
    return {};
}

// Earlier builds of the player wrote a turned view in degrees (90, 180, 270)
// where the file keeps quarter turns: a whole multiple of 90 is read as the
// turns it names, so their files keep their turn.
int32_t QuarterTurnsOfStoredRotation(int32_t value) {
    const int32_t turns = value != 0 && value % 90 == 0 ? value / 90 : value;
    return (turns % 4 + 4) % 4;
}

void ReadSavedViewSettingsJson(const json& element, PlaylistItem& row, std::vector<std::string>& warnings) {
    row.par_idx = Int32Key(element, "par_idx", 0);
    row.custom_par = FloatKey(element, "custom_par", 1.0f);
    row.zoom = FloatKey(element, "zoom", 1.0f);
    row.pan_x = FloatKey(element, "pan_x", 0.0f);
    row.pan_y = FloatKey(element, "pan_y", 0.0f);
    row.fit_mode = BoolKey(element, "fit_mode", true);
    row.flip_h = BoolKey(element, "flip_h", false);
    row.flip_v = BoolKey(element, "flip_v", false);
    row.rotation = QuarterTurnsOfStoredRotation(Int32Key(element, "rotation", 0));
    const auto grade = element.find("grading");
    if (grade != element.end()) row.grading = GradeFromJson(*grade);
    const auto name = element.find("input_space_name");
    if (name == element.end()) return;
    const std::string refusal = InputSpaceNameRefusal(*name);
    if (!refusal.empty()) {
        warnings.push_back(SanitizeUtf8(row.path) + ": " + refusal + ", left out");
        return;
    }
    row.input_space_name = name->get<std::string>();
    row.input_space_name_for = row.grading->input_space;
    row.input_space_name_flag = kInputSpaceFromFile;
}

// A CDL that does not read is kept as it came, so the next save writes it back.
void ReadRowCdlJson(const json& element, PlaylistItem& row, std::vector<std::string>& warnings) {
    const auto found = element.find("cdl");
    if (found == element.end() || found->is_null()) return;
    ShotCdl cdl;
    const std::string refusal = ReadShotCdlJson(*found, cdl);
    if (refusal.empty()) {
        row.cdl = std::move(cdl);
        return;
    }
    ShotCdl kept;
    kept.refusal = refusal;
    kept.extra = *found;
    row.cdl = std::move(kept);
    warnings.push_back(SanitizeUtf8(row.path) + ": cdl " + refusal + ", left out");
}

void ReadTracking(const json& element, PlaylistItem& row, std::vector<std::string>& warnings) {
    const auto found = element.find("x_tracking");
    if (found == element.end()) return;
    // A file is held to the same bounds as the automation channel: the member
    // goes, the row stays.
    if (const std::string refusal = TrackingJsonLimitError(*found); !refusal.empty()) {
        warnings.push_back(SanitizeUtf8(row.path) + ": " + refusal + ", left out");
        return;
    }
    row.x_tracking = TrackingMetadataFromJson(*found);
    const TrackingMetadata& tracking = row.x_tracking;
    if (tracking.tracker_kind.empty()) return;
    const bool named_by_hash = !tracking.shot_name.empty() && IsHashedMediaName(FileNameOf(row.path));
    if (row.path.empty() || named_by_hash) {
        row.display_name = tracking.shot_name;
        row.version_label = tracking.version_id;
    }
}

}  // namespace

void ReadPlaylistRowJson(const json& element, PlaylistItem& row, std::vector<std::string>& warnings) {
    row.in_frame = Int32Key(element, "in_frame", -1);
    row.out_frame = Int32Key(element, "out_frame", -1);
    row.start_frame = ReadStartFrameKey(element);
    row.single_frame = ReadBoolKey(element, "single_frame");
    // A load finds the media's kind again when it adds the row; the record
    // keeps what the file said so that it writes back the same.
    row.is_video = ReadBoolKey(element, "is_video");
    const auto swf = element.find("source_swf");
    if (swf != element.end() && swf->is_string()) {
        row.source_swf = swf->get<std::string>();
        row.display_name = StemOf(row.source_swf);
    }
    ReadRowNotesJson(element, row);
    const int32_t status = Int32Key(element, "status", kStatusPending);
    row.status = status >= kStatusPending && status <= kStatusNotApproved ? status : kStatusPending;
    row.target_fps_idx = Int32Key(element, "target_fps_idx", 1);
    row.custom_fps = FloatKey(element, "custom_fps", 24.0f);
    row.color_space_user_set = ReadBoolKey(element, "color_space_user_set");
    row.has_saved_settings = BoolKey(element, "has_saved_settings", false);
    if (row.has_saved_settings) ReadSavedViewSettingsJson(element, row, warnings);
    ReadRowCdlJson(element, row, warnings);
    const auto annotations = element.find("annotations");
    if (annotations != element.end()) ReadAnnotationsJson(*annotations, row);
    ReadTracking(element, row, warnings);
}

bool ReadBoolKey(const json& object, const char* key) {
    if (!object.is_object()) return false;
    return BoolKey(object, key, false);
}

void ReadAnnotationsJson(const json& value, PlaylistItem& row) {
    auto read_member = [&](std::string_view key, const json& frame_value) {
        try {
            const int32_t frame = FrameNumberOfDrawingsKey(key);
            FrameAnnotations drawings;
            ReadFileFrameStrokes(frame_value, drawings.strokes, "frame " + std::string(key) + " of " + row.path);
            row.annotations[frame] = std::move(drawings);
        } catch (const std::exception&) {
            // An unreadable frame costs only that frame.
        }
    };
    if (value.is_object()) {
        for (const auto& [key, frame_value] : value.items()) read_member(key, frame_value);
    } else if (value.is_array()) {
        for (std::size_t index = 0; index < value.size(); ++index) {
            read_member(std::to_string(index), value[index]);
        }
    }
}
