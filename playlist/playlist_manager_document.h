#pragma once
// The playlist as a whole document: the root object written from what the
// manager holds, and the warnings of a load.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

class PlaylistManager;

// The root of a saved playlist around already written rows: the current row,
// the kept notes as "clip_annotations" and the framing guides when they
// differ from the defaults. The caller holds RowMutex.
nlohmann::json WritePlaylistRootJson(const PlaylistManager& playlist, int32_t current_row, nlohmann::json rows);

// Writes "[LoadFromJson] " + text to the debug log.
void LoadWarning(const std::string& text);
