#pragma once
// The picture layer each restored row had in the last session, handed to the
// layer memory so the layer chooser can give it back once the clip's layers
// are known.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "settings/last_session_restore_hooks.h"
#include "settings/session_layer_memory.h"

// An entry of the last session's `playlist` and the row made from it.
struct EntryRow {
    uint64_t entry_index = 0;
    uint64_t row_index = 0;
};

// An entry and the media path of its row (empty when the row is missing).
struct EntryRowPath {
    uint64_t entry_index = 0;
    std::string media_path;
};

// The entry's `layer` when the entry is an object and `layer` is a text of at
// most 255 bytes; empty otherwise. Never throws.
std::string EntryLayerName(const nlohmann::json& entry);

// Empties both maps of the memory, then stores each pair's layer as the
// restored layer of its path (a later pair for the same path wins). A pair
// counts when its entry exists and its path is not empty.
void LoadSessionLayersFromLastSession(SessionLayerMemory& memory, const nlohmann::json& last_session,
                                      const std::vector<EntryRowPath>& rows);

// Turns each pair into its row's media path through the playlist hooks and
// loads the process-wide layer memory from the last session.
void RestoreRowExtras(const nlohmann::json& last_session, const std::vector<EntryRow>& pairs,
                      const LastSessionRestoreHooks& hooks);
