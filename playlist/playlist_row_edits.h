#pragma once
// Helpers of reordering and removing rows: which GPU textures may be freed when
// rows go (a texture shared by rows is freed once, by the last row holding it),
// and where the current row stands after a move.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "model/frame_value_map.h"

class PlaylistManager;

// A row's timeline thumbnail textures: by layer, then by frame.
using TimelineTextureTable = std::map<int32_t, FrameValueMap>;
using TimelineTextureTables = std::vector<std::reference_wrapper<const TimelineTextureTable>>;

// True when some frame of some table holds `texture`; false for 0. No lock.
bool AnyRowUsesTexture(const TimelineTextureTables& tables, uint32_t texture);

// Every non-zero texture of the tables, each once, ascending. No lock.
std::vector<uint32_t> CollectRowTextures(const TimelineTextureTables& tables);

// The textures of `table` (as CollectRowTextures gives them) that none of
// `others` holds. No lock.
std::vector<uint32_t> TexturesHeldOnlyBy(const TimelineTextureTable& table, const TimelineTextureTables& others);

// Where a row that stood at `current` stands after PlaylistManager::Move(from,
// to) on `row_count` rows: the moved row goes where the move puts it, the rows
// between shift by one. `current` outside the rows, or `from` out of range,
// gives `current` back.
int32_t CurrentRowAfterMove(int32_t current, uint64_t from, uint64_t to, uint64_t row_count);

// Moves the row and keeps CurrentRowIndex on the row it showed. Main thread.
void MoveRowKeepingCurrent(PlaylistManager& playlist, uint64_t from, uint64_t to);
