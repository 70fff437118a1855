#pragma once
// Steps that the one-call restore and the restore after an update share.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "settings/last_session_restore_hooks.h"
#include "settings/last_session_restore_layers.h"

namespace detail {

// Whether the entry of the document's `playlist` whose `path` equals the path
// has `single_frame` true.
bool PlaylistJsonSingleFrame(const nlohmann::json& document, const std::string& path);

// What the restore needs to know of a row once its entry was applied.
struct AppliedRow {
    std::string media_path;
    int32_t target_fps_idx = 1;
    float custom_fps = 24.0f;
};

// Applies the entry to a copy of the row and puts the copy in place only when
// every value read; otherwise the row keeps what it had and the failure is
// logged with the row and the error's text.
AppliedRow RestoreRowState(const nlohmann::json& entry, std::size_t row, const LastSessionRestoreHooks& hooks);

// Merges the last session's `clip_annotations` into the rows when present.
void MergeSavedNotes(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks);

// The row made from the entry that `current_index` names; -1 when the key is
// not an integer naming an entry that made a row.
int32_t RowOfCurrentEntry(const nlohmann::json& last_session, const std::vector<EntryRow>& pairs);

// `playhead` when it holds an integer that fits 32 bits, else 0.
int32_t SavedPlayhead(const nlohmann::json& last_session);

// The `playlist` array of the object, or null when there is none.
const nlohmann::json* SavedPlaylist(const nlohmann::json& last_session);

std::size_t RowCount(const LastSessionRestoreHooks& hooks);

// Reloads the rows' thumbnails from the cache kept beside the settings file.
void ReloadThumbnailsOfSettings(const LastSessionRestoreHooks& hooks);

}  // namespace detail
