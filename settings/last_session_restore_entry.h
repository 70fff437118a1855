#pragma once
// Applying one item-state entry of the last session to one playlist row.
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/note_json.h"
#include "model/playlist_item.h"
#include "settings/last_session_restore_hooks.h"

// Applies every key of the entry except "path", "single_frame" and "layer"
// (used while the row is added) to the row, with the readers installed in the
// restore hooks. Lets the JSON library's type errors, the readers' errors and a
// drawings key that is not a frame number pass to the caller; the row is then
// left part-way, so callers apply the entry to a copy.
void ReadItemStateJson(const nlohmann::json& entry, PlaylistItem& row);
void ReadItemStateJson(const nlohmann::json& entry, PlaylistItem& row, const ItemStateReaders& readers);

// The entry's "input_space_name" when it is a text of 1 to 255 bytes of valid
// UTF-8 without control characters: the row takes it, remembers the grade's
// input-space code it belongs to and marks it as restored (flag 2). Otherwise
// the row is left as it was.
void ReadInputSpaceName(const nlohmann::json& entry, int32_t input_space_code, PlaylistItem& row);

// A drawings key as a frame number: optional white space and sign, then decimal
// digits (anything after them is ignored). Throws std::invalid_argument when no
// digits come first and std::out_of_range when the number does not fit 32 bits.
int32_t FrameNumberOfDrawingsKey(std::string_view key);
