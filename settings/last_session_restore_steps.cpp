/*
 * Single steps of the session restore, each working on the saved object and the hooks. A missing
 * hook turns its step into a no-op or a zero count. Errors from reading a row, merging notes or
 * reloading thumbnails are logged and stop there, so one bad part does not keep the rest from
 * coming back.
 */
#include "settings/last_session_restore_steps.h"

#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "model/playlist_item.h"
#include "settings/last_session_restore_entry.h"
#include "settings/session_config.h"

namespace detail {

namespace {

bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool PlaylistJsonSingleFrame(const nlohmann::json& document, const std::string& path) {
    const nlohmann::json* playlist = SavedPlaylist(document);
    if (!playlist) return false;
    for (const nlohmann::json& entry : *playlist) {
        if (!entry.is_object()) continue;
        const auto found = entry.find("path");
        if (found == entry.end() || !found->is_string() || found->get_ref<const std::string&>() != path) {
            continue;
        }
        const auto single = entry.find("single_frame");
        // The first entry with this path decides; a missing or non-boolean flag counts as false.
        return single != entry.end() && single->is_boolean() && single->get<bool>();
    }
    return false;
}

AppliedRow RestoreRowState(const nlohmann::json& entry, std::size_t row, const LastSessionRestoreHooks& hooks) {
    AppliedRow applied;
    if (!hooks.edit_row) return applied;
    std::string failure;
    hooks.edit_row(row, [&](PlaylistItem& item) {
        // The entry is applied to a copy, since reading can throw after some fields are set. The
        // row takes the copy just on success and otherwise stays exactly as it was.
        PlaylistItem copy = item;
        try {
            ReadItemStateJson(entry, copy, hooks.readers);
            item = std::move(copy);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Filled from the row in both cases, so after a failure the result reports the values the
        // row kept.
        applied.media_path = item.path;
        applied.target_fps_idx = item.target_fps_idx;
        applied.custom_fps = item.custom_fps;
    });
    // Logged after edit_row has returned, which keeps the log write out of the playlist's lock.
    if (!failure.empty()) {
        WriteWarningLog("[Session] Row " + std::to_string(row) + " of the last session (" +
                        SanitizeUtf8(applied.media_path) +
                        ") is restored without its saved state, a value does not read: " + failure);
    }
    return applied;
}

void MergeSavedNotes(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks) {
    if (!last_session.is_object() || !hooks.merge_notes_json) return;
    const auto notes = last_session.find("clip_annotations");
    if (notes == last_session.end()) return;
    try {
        hooks.merge_notes_json(*notes);
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] The notes of the last session were not merged, they do "
                                    "not read: ") +
                        error.what());
    }
}

// The saved index counts playlist entries, not rows, and the two drift apart when an entry adds
// nothing. With pairs (0, 0) and (2, 1), index 2 opens row 1, while index 1 has no row and gives
// -1. A missing index counts as 0.
int32_t RowOfCurrentEntry(const nlohmann::json& last_session, const std::vector<EntryRow>& pairs) {
    int64_t entry_index = 0;
    const auto found = last_session.find("current_index");
    if (found != last_session.end() && found->is_number_integer()) entry_index = found->get<int64_t>();
    if (entry_index < 0) return -1;
    for (const EntryRow& pair : pairs) {
        if (pair.entry_index == static_cast<uint64_t>(entry_index)) {
            return FitsInt32(static_cast<int64_t>(pair.row_index)) ? static_cast<int32_t>(pair.row_index) : -1;
        }
    }
    return -1;
}

int32_t SavedPlayhead(const nlohmann::json& last_session) {
    const auto found = last_session.find("playhead");
    if (found == last_session.end() || !found->is_number_integer()) return 0;
    // Tested before the signed read: 18446744073709551611 would wrap to -5 there and pass the
    // 32-bit check as a real frame.
    if (found->is_number_unsigned() && found->get<uint64_t>() > std::numeric_limits<int32_t>::max()) return 0;
    const int64_t playhead = found->get<int64_t>();
    return FitsInt32(playhead) ? static_cast<int32_t>(playhead) : 0;
}

const nlohmann::json* SavedPlaylist(const nlohmann::json& last_session) {
    if (!last_session.is_object()) return nullptr;
    const auto found = last_session.find("playlist");
    // The pointer refers into the caller's object and is valid just as long as that object lives
    // unchanged.
    return found != last_session.end() && found->is_array() ? &*found : nullptr;
}

std::size_t RowCount(const LastSessionRestoreHooks& hooks) { return hooks.row_count ? hooks.row_count() : 0; }

void ReloadThumbnailsOfSettings(const LastSessionRestoreHooks& hooks) {
    if (!hooks.reload_thumb_cache) return;
    try {
        // The path is worked out inside the try, so a failure there is logged too.
        hooks.reload_thumb_cache(SessionConfigPath());
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Session] The thumbnails of the last session were not reloaded: ") + error.what());
    }
}

}  // namespace detail
