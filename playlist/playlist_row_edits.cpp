/*
 * Compares rows' texture tables to find which textures a removal may free, and follows the current
 * row through a move. The texture helpers read the tables through references and free nothing
 * themselves; releasing is the caller's part. The row arithmetic repeats what
 * PlaylistManager::Move does, so the two must change together.
 */
#include "playlist/playlist_row_edits.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

namespace {

void AddTextures(const TimelineTextureTable& table, std::set<uint32_t>& textures) {
    for (const auto& [layer, frames] : table) {
        for (const auto& [frame, texture] : frames) {
            // 0 marks a frame without a texture.
            if (texture != 0) textures.insert(texture);
        }
    }
}

}  // namespace

bool AnyRowUsesTexture(const TimelineTextureTables& tables, uint32_t texture) {
    // Frames without a texture hold 0 and would otherwise match.
    if (texture == 0) return false;
    return std::any_of(tables.begin(), tables.end(), [&](const TimelineTextureTable& table) {
        return std::any_of(table.begin(), table.end(), [&](const auto& layer) {
            return std::any_of(layer.second.begin(), layer.second.end(),
                               [&](const auto& frame) { return frame.second == texture; });
        });
    });
}

std::vector<uint32_t> CollectRowTextures(const TimelineTextureTables& tables) {
    std::set<uint32_t> textures;
    for (const TimelineTextureTable& table : tables) AddTextures(table, textures);
    return {textures.begin(), textures.end()};
}

std::vector<uint32_t> TexturesHeldOnlyBy(const TimelineTextureTable& table, const TimelineTextureTables& others) {
    std::vector<uint32_t> own = CollectRowTextures({std::cref(table)});
    std::erase_if(own, [&](uint32_t texture) { return AnyRowUsesTexture(others, texture); });
    return own;
}

int32_t CurrentRowAfterMove(int32_t current, uint64_t from, uint64_t to, uint64_t row_count) {
    if (from >= row_count || current < 0 || static_cast<uint64_t>(current) >= row_count) {
        return current;
    }
    // Move clamps to the row count after the removal, which is one less. `from` is below row_count
    // here, so the subtraction cannot wrap.
    const uint64_t position = std::min(to, row_count - 1);
    if (static_cast<uint64_t>(current) == from) return static_cast<int32_t>(position);
    // With five rows, from 1 and to 3, row 3 drops to 2 and stays there, while row 4 drops to 3
    // and is pushed back to 4.
    uint64_t shown = static_cast<uint64_t>(current);
    if (shown > from) --shown;       // the rows after `from` moved up
    if (shown >= position) ++shown;  // and those from `position` on move down
    return static_cast<int32_t>(shown);
}

void MoveRowKeepingCurrent(PlaylistManager& playlist, uint64_t from, uint64_t to) {
    // Held from the calculation to the new index, so that no other holder of the lock can change
    // the rows in between. Move() locks the mutex again inside.
    std::lock_guard lock(playlist.RowMutex);
    const int32_t current = CurrentRowAfterMove(CurrentRowIndex(), from, to, playlist.size());
    playlist.Move(from, to);
    SetCurrentRowIndex(current);
}
