/*
 * Turns the saved JSON of one playlist entry into the fields of its PlaylistItem.
 * ReadItemStateJson drives the helpers in a fixed order: flags and frames, the note and its lists,
 * status and rates, the view settings if the entry says it has them, then the CDL and the
 * drawings. Bad values meet one of two fates: some fall back to a default or leave the field
 * alone, others throw and end the entry halfway. The grade is the one part that goes through an
 * installed reader.
 */
#include "settings/last_session_restore_entry.h"

#include <atomic>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "model/item_state_json.h"
#include "model/note_json.h"
#include "model/shot_cdl.h"
#include "model/stroke_checks.h"
#include "model/stroke_json.h"

namespace {

// Readers older than this revision numbered the proxy tiers differently, so
// their half, quarter and eighth choices cannot be trusted.
constexpr int64_t kProxyTierRevision = 2;
constexpr std::size_t kMaxInputSpaceNameBytes = 255;
constexpr uint8_t kInputSpaceNameRestored = 2;

// The exchange sets the flag and reports its old value in one step, so even with several callers
// at once a single warning is written instead of one per restored row.
void LogMissingReaderOnce(std::atomic<bool>& logged, const char* what) {
    if (logged.exchange(true)) return;
    WriteWarningLog(std::string("[Session] No ") + what +
                    " reader is set, so that part of the last session is not restored; set the "
                    "restore hooks at start-up.");
}

// The integer-only rule: a missing key or any other kind (a float too) gives
// the default.
int64_t IntegerOr(const nlohmann::json& entry, const char* key, int64_t fallback) {
    const auto found = entry.find(key);
    // entry.value() would throw on a text and cut 2.7 down to 2; this test turns both into the
    // default.
    if (found == entry.end() || !found->is_number_integer()) return fallback;
    return found->get<int64_t>();
}

// The full and smart choices are accepted from every revision, the reduced tiers just from
// revision 2 on. An entry with kProxyHalf and no proxy_rev counts as revision 0 and becomes
// kProxySmartRamFit; with proxy_rev 2 it stays kProxyHalf. Comparing in 64 bits keeps a number
// such as 4294967297 from being cut down to 1 and taken for a choice.
int32_t ProxyChoice(const nlohmann::json& entry) {
    const int64_t revision = IntegerOr(entry, "proxy_rev", 0);
    const int64_t choice = IntegerOr(entry, "proxy_idx", kProxySmartRamFit);
    if (choice == kProxyFull || choice == kProxySmartRamFit) return static_cast<int32_t>(choice);
    if (choice >= kProxyHalf && choice <= kProxyEighth && revision >= kProxyTierRevision) {
        return static_cast<int32_t>(choice);
    }
    return kProxySmartRamFit;
}

bool HasControlCharacter(std::string_view text) {
    // The bytes are read as unsigned because UTF-8 bytes from 128 up would be negative in a signed
    // char and count as below 32.
    for (unsigned char c : text) {
        if (c < 32 || c == 127) return true;
    }
    return false;
}

void ReadNote(const nlohmann::json& entry, PlaylistItem& row) {
    const auto found = entry.find("notes");
    if (found != entry.end()) {
        // A value that is not a text throws here, which ends the whole entry.
        row.notes = found->get<std::string>();
        row.note_edit_buffer.Clear();  // made at the first edit; readers fall back to the note
    }
    NotePassage passage;
    // The passage is read just for a row that has a note, so an entry with an empty note resets
    // both ends to their defaults.
    if (!row.notes.empty()) passage = ReadNotePassage(entry);
    row.note_in = passage.first;
    row.note_out = passage.last;
}

void ReadNoteLists(const nlohmann::json& entry, PlaylistItem& row) {
    const auto guests = entry.find("guest_notes");
    // A value that is not an array is skipped without an error, unlike the note above, and the row
    // keeps the list it had.
    if (guests != entry.end() && guests->is_array()) {
        row.guest_notes = ReadGuestNotes(*guests);
    }
    const auto attachments = entry.find("attachments");
    if (attachments != entry.end() && attachments->is_array()) {
        row.attachments = ReadNoteAttachments(*attachments);
    }
}

void ReadSavedViewSettings(const nlohmann::json& entry, PlaylistItem& row, const ItemStateReaders& readers) {
    row.par_idx = entry.value("par_idx", int32_t{0});
    row.custom_par = entry.value("custom_par", 1.0f);
    row.zoom = entry.value("zoom", 1.0f);
    row.pan_x = entry.value("pan_x", 0.0f);
    row.pan_y = entry.value("pan_y", 0.0f);
    row.fit_mode = entry.value("fit_mode", true);
    row.flip_h = entry.value("flip_h", false);
    row.flip_v = entry.value("flip_v", false);
    row.rotation = entry.value("rotation", int32_t{0});
    static std::atomic<bool> grade_logged{false};
    const auto grade = entry.find("grading");
    if (grade != entry.end() && grade->is_object()) {
        // A missing reader costs the row its grade, not its other settings.
        if (readers.grade_from_json) row.grading = readers.grade_from_json(*grade);
        else
            LogMissingReaderOnce(grade_logged, "grade");
    }
    // Must follow the grade: the name is stored together with the input-space code the grade has
    // just set, and read earlier it would be tied to the previous code.
    ReadInputSpaceName(entry, row.grading->input_space, row);
}

// A CDL that does not read is kept verbatim so the next save writes it back.
void ReadCdl(const nlohmann::json& entry, PlaylistItem& row) {
    const auto found = entry.find("cdl");
    if (found == entry.end() || found->is_null()) return;
    ShotCdl cdl;
    const std::string refusal = ReadShotCdlJson(*found, cdl);
    if (!refusal.empty()) {
        cdl.refusal = refusal;
        cdl.extra = *found;
    }
    // A refused CDL is stored as well. The refusal text was copied into it, not moved, so it can
    // still be tested and logged below.
    row.cdl = std::move(cdl);
    if (refusal.empty()) return;
    WriteWarningLog("[Session] The CDL of " + SanitizeUtf8(row.path) + " does not read (" + refusal +
                    "); it is kept as saved and not applied.");
}

void ReadDrawings(const nlohmann::json& entry, PlaylistItem& row) {
    const auto found = entry.find("annotations");
    if (found == entry.end() || !found->is_object()) return;
    for (const auto& [key, drawings] : found->items()) {
        FrameAnnotations read;
        ReadFileFrameStrokes(drawings, read.strokes, "frame " + key + " of the last session");
        // Two keys can give the same frame: "+12" and "12" both give 12, and the one visited later
        // replaces the strokes of the earlier. A key without a number throws and ends the entry.
        row.annotations[FrameNumberOfDrawingsKey(key)] = std::move(read);
    }
}

}  // namespace

void ReadItemStateJson(const nlohmann::json& entry, PlaylistItem& row) {
    ReadItemStateJson(entry, row, CurrentLastSessionRestoreHooks().readers);
}

void ReadItemStateJson(const nlohmann::json& entry, PlaylistItem& row, const ItemStateReaders& readers) {
    // value() gives the default for a missing key but throws if the key holds an incompatible
    // kind, or if the entry is not an object.
    row.color_space_user_set = entry.value("color_space_user_set", false);
    row.in_frame = entry.value("in_frame", int32_t{-1});
    row.out_frame = entry.value("out_frame", int32_t{-1});
    row.start_frame = ReadStartFrameKey(entry);
    ReadNote(entry, row);
    ReadNoteLists(entry, row);

    const int32_t status = entry.value("status", int32_t{kStatusPending});
    // A number outside the known statuses leaves the row's status as it was.
    if (status >= kStatusPending && status <= kStatusNotApproved) row.status = status;
    row.target_fps_idx = entry.value("target_fps_idx", int32_t{1});
    row.custom_fps = entry.value("custom_fps", 24.0f);
    row.proxy_idx = ProxyChoice(entry);

    row.has_saved_settings = entry.value("has_saved_settings", false);
    // Without the flag the view keys are ignored even if present, the input space name among them.
    if (row.has_saved_settings) ReadSavedViewSettings(entry, row, readers);
    ReadCdl(entry, row);
    ReadDrawings(entry, row);
}

void ReadInputSpaceName(const nlohmann::json& entry, int32_t input_space_code, PlaylistItem& row) {
    const auto found = entry.find("input_space_name");
    if (found == entry.end() || !found->is_string()) return;
    const std::string& name = found->get_ref<const std::string&>();
    // The limit counts bytes, not letters: 128 two-byte letters make 256 bytes and are refused.
    if (name.empty() || name.size() > kMaxInputSpaceNameBytes || HasControlCharacter(name)) return;
    if (SanitizeUtf8(name) != name) return;
    row.input_space_name = name;
    row.input_space_name_for = input_space_code;
    row.input_space_name_flag = kInputSpaceNameRestored;
}

int32_t FrameNumberOfDrawingsKey(std::string_view key) {
    std::size_t at = 0;
    while (at < key.size() && IsCSpace(key[at])) ++at;
    // from_chars takes a minus but neither white space nor a plus, so both are stepped over by
    // hand. For "+-5" the plus stays in place and makes the parse fail; skipping it would yield
    // -5.
    if (at + 1 < key.size() && key[at] == '+' && key[at + 1] != '-') ++at;
    int32_t frame = 0;
    const auto [end, error] = std::from_chars(key.data() + at, key.data() + key.size(), frame);
    if (error == std::errc::result_out_of_range) {
        throw std::out_of_range("the drawings key \"" + std::string(key) + "\" is a number too large for a frame");
    }
    if (error != std::errc()) {
        throw std::invalid_argument("the drawings key \"" + std::string(key) + "\" is not a frame number");
    }
    return frame;
}
