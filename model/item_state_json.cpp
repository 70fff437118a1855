/*
 * Builds the JSON entry a playlist row is saved as and reads its start frame back.
 * WriteItemStateJson takes a copy of the installed hooks, then fills one object from the row,
 * adding optional keys only when there is something to say. The grade is written through a hook,
 * so SetItemStateJsonHooks must run before the first entry is written or the grade is missing from
 * it.
 */
#include "model/item_state_json.h"

#include <atomic>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "model/note_json.h"
#include "model/playlist_item_note.h"
#include "model/shot_cdl.h"
#include "model/stroke_json.h"

namespace {

// Readers older than this revision numbered the proxy tiers differently.
constexpr int kProxyTierRevision = 2;
// Fits an int32, so the casts in ReadStartFrameKey lose nothing once a frame has passed this
// limit.
constexpr int64_t kLastStartFrame = 10'000'000;

std::mutex g_hooks_mutex;
ItemStateJsonHooks g_hooks;

// Returns a copy so that the mutex is held only while copying and the grade writer runs without
// it. Hooks replaced in the meantime take effect from the next entry.
ItemStateJsonHooks CurrentHooks() {
    std::lock_guard lock(g_hooks_mutex);
    return g_hooks;
}

void LogMissingHookOnce(std::atomic<bool>& logged, const char* what) {
    // The exchange returns the earlier value, so when several threads arrive together only one of
    // them logs.
    if (logged.exchange(true)) return;
    WriteWarningLog(std::string("[Session] No ") + what +
                    " writer is set, so it is left out of the saved rows; set the item-state "
                    "hooks at start-up.");
}

void WriteViewSettings(nlohmann::json& entry, const PlaylistItem& row, const ItemStateJsonHooks& hooks) {
    entry["par_idx"] = row.par_idx;
    entry["custom_par"] = row.custom_par;
    entry["zoom"] = row.zoom;
    entry["pan_x"] = row.pan_x;
    entry["pan_y"] = row.pan_y;
    entry["fit_mode"] = row.fit_mode;
    entry["flip_h"] = row.flip_h;
    entry["flip_v"] = row.flip_v;
    entry["rotation"] = row.rotation;
    // One flag for the whole process, not one per row, so saving a long playlist without the hook
    // warns a single time.
    static std::atomic<bool> logged{false};
    if (hooks.grade_to_json) {
        entry["grading"] = hooks.grade_to_json(row.grading);
    } else {
        LogMissingHookOnce(logged, "grade");
    }
    // The name is valid only for the input space code it was stored with. Once the grade has moved
    // to another code the name is stale and stays out of the entry.
    if (!row.input_space_name.empty() && row.input_space_name_for == row.grading->input_space) {
        entry["input_space_name"] = SanitizeUtf8(row.input_space_name);
    }
}

nlohmann::json AnnotationsToJson(const PlaylistItem& row) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [frame, drawings] : row.annotations) {
        // JSON keys are texts, so the drawings of frame 12 are stored under "12".
        object[std::to_string(frame)] = {{"strokes", StrokeShapesJson(drawings.strokes)}};
    }
    return object;
}

}  // namespace

ItemStateJsonHooks SetItemStateJsonHooks(ItemStateJsonHooks hooks) {
    std::lock_guard lock(g_hooks_mutex);
    // After the swap the parameter holds the previous hooks, which lets a caller put them back
    // later.
    std::swap(g_hooks, hooks);
    return hooks;
}

nlohmann::json WriteItemStateJson(const PlaylistItem& row) {
    const ItemStateJsonHooks hooks = CurrentHooks();
    nlohmann::json entry = nlohmann::json::object();
    // A name that is not UTF-8 is escaped, so the restore finds the same file.
    entry["path"] = EscapeIllFormedPath(row.path);
    entry["is_video"] = row.is_video;
    entry["color_space_user_set"] = row.color_space_user_set;
    entry["in_frame"] = row.in_frame;
    entry["out_frame"] = row.out_frame;
    // A negative frame means none is set. Leaving the key out matches ReadStartFrameKey, which
    // gives -1 for a missing key.
    if (row.start_frame >= 0) entry["start_frame"] = row.start_frame;
    if (row.single_frame) entry["single_frame"] = true;

    const std::string note = PlaylistItemNoteText(row);
    entry["notes"] = SanitizeUtf8(note);
    // The passage belongs to the note text, so a row without text gets an empty "notes" and no
    // passage.
    if (!note.empty()) WriteNotePassage(entry, row.note_in, row.note_out);
    if (!row.guest_notes.empty()) entry["guest_notes"] = WriteGuestNotes(row.guest_notes);
    if (!row.attachments.empty()) entry["attachments"] = WriteNoteAttachments(row.attachments);

    entry["status"] = row.status;
    entry["target_fps_idx"] = row.target_fps_idx;
    entry["custom_fps"] = row.custom_fps;
    entry["proxy_idx"] = row.proxy_idx;
    entry["proxy_rev"] = kProxyTierRevision;
    entry["has_saved_settings"] = row.has_saved_settings;
    if (row.has_saved_settings) WriteViewSettings(entry, row, hooks);

    // A row with neither a CDL nor kept unreadable data gets no "cdl" key at all.
    if (row.cdl->present) {
        entry["cdl"] = CdlStateToJson(row.cdl);
    } else if (!row.cdl->extra->is_null()) {
        // A CDL that could not be read is written back as it came.
        entry["cdl"] = *row.cdl->extra;
    }
    entry["annotations"] = AnnotationsToJson(row);
    return entry;
}

int32_t ReadStartFrameKey(const nlohmann::json& value) {
    if (!value.is_object()) return -1;
    const auto found = value.find("start_frame");
    if (found == value.end()) return -1;
    // The library counts unsigned numbers as integers too, so they are taken first and compared as
    // unsigned before narrowing: 10000000 is returned, 10000001 gives -1.
    if (found->is_number_unsigned()) {
        const uint64_t frame = found->get<uint64_t>();
        return frame <= static_cast<uint64_t>(kLastStartFrame) ? static_cast<int32_t>(frame) : -1;
    }
    // Negative integers such as -5 arrive here and give -1. A number written as 12.0 is a float
    // and falls through to the last return.
    if (found->is_number_integer()) {
        const int64_t frame = found->get<int64_t>();
        return frame >= 0 && frame <= kLastStartFrame ? static_cast<int32_t>(frame) : -1;
    }
    return -1;
}
