/*
 * Rewrites the version board after a row's media moved from one path to another. One look over the
 * whole board decides between two treatments: old entries take over the row's media, or they are
 * dropped because the new path is already listed. Dropping shifts the indexes in a cell, so its
 * chosen version is corrected along the way. Emptied branches are removed last, once no cell is
 * being visited.
 */
#include "playlist/relink_version_board.h"

#include <algorithm>

namespace {

// Hands out each cell by reference so the visitor can edit its versions. It must not add or erase
// map nodes, which could invalidate the loops here; PruneEmpty does that separately.
template <typename Visit>
void ForEachCell(VersionBoardTree& board, Visit visit) {
    for (auto& [sequence, shots] : board)
        for (auto& [shot, departments] : shots)
            for (auto& [department, cell] : departments) visit(cell);
}

bool BoardShowsPath(VersionBoardTree& board, const std::string& path) {
    bool found = false;
    ForEachCell(board, [&](VersionBoardCell& cell) {
        for (const VersionBoardEntry& entry : cell.versions) found = found || entry.item.path == path;
    });
    return found;
}

// Copies only what describes the media; the entry's label and key and the item's other fields stay
// as they were.
void TakeRowMedia(PlaylistItem& item, const PlaylistItem& row) {
    item.path = row.path;
    item.display_name = row.display_name;
    item.version_label = row.version_label;
    item.is_video = row.is_video;
    item.duration = row.duration;
}

int32_t IndexOfPath(const VersionBoardCell& cell, const std::string& path) {
    for (size_t i = 0; i < cell.versions.size(); ++i)
        if (cell.versions[i].item.path == path) return static_cast<int32_t>(i);
    return -1;
}

// Drops the cell's entries of `old_path`, keeping its chosen version on the
// same entry, or on the entry of `new_path` when the chosen one went.
void DropOldEntries(VersionBoardCell& cell, const std::string& old_path, const std::string& new_path) {
    bool lost = false;
    for (size_t i = 0; i < cell.versions.size();) {
        if (cell.versions[i].item.path != old_path) {
            ++i;
            continue;
        }
        const auto removed = static_cast<int32_t>(i);
        cell.versions.erase(cell.versions.begin() + static_cast<std::ptrdiff_t>(i));
        lost = true;
        // An entry before the chosen one went, so the index slides down with it: current 2 becomes
        // 1 when entry 0 is erased.
        if (removed < cell.current) {
            --cell.current;
        } else if (removed == cell.current) {
            // Searched after the erase, so the index fits the shortened list. Without a
            // replacement, current stays put and now names the entry that followed.
            const int32_t replacement = IndexOfPath(cell, new_path);
            if (replacement >= 0) cell.current = replacement;
        }
    }
    // Losing the last entry while it was chosen leaves current one past the end; the clamp moves
    // it to the new last entry, or to 0 in an empty cell.
    if (lost) cell.current = std::clamp(cell.current, 0, std::max(0, static_cast<int32_t>(cell.versions.size()) - 1));
}

// Works from the inside out, so a sequence whose only version went disappears in one pass. Each
// erase returns the next iterator, as the erased one is no longer valid.
void PruneEmpty(VersionBoardTree& board) {
    for (auto sequence = board.begin(); sequence != board.end();) {
        for (auto shot = sequence->second.begin(); shot != sequence->second.end();) {
            std::erase_if(shot->second, [](const auto& cell) { return cell.second.versions.empty(); });
            shot = shot->second.empty() ? sequence->second.erase(shot) : std::next(shot);
        }
        sequence = sequence->second.empty() ? board.erase(sequence) : std::next(sequence);
    }
}

}  // namespace

bool RelinkVersionBoardPath(VersionBoardTree& board, const std::string& old_path, const PlaylistItem& row) {
    if (old_path.empty() || row.path.empty() || board.empty() || !BoardShowsPath(board, old_path)) return false;
    // Nothing to move, but the board does show the path, so the caller must not file the row
    // again.
    if (old_path == row.path) return true;

    // Settled before any cell changes: asked inside the loop, the first moved entry would make the
    // new path look already listed and later old entries would be dropped.
    const bool new_on_board = BoardShowsPath(board, row.path);
    ForEachCell(board, [&](VersionBoardCell& cell) {
        if (new_on_board) {
            DropOldEntries(cell, old_path, row.path);
            return;
        }
        for (VersionBoardEntry& entry : cell.versions)
            if (entry.item.path == old_path) TakeRowMedia(entry.item, row);
    });
    PruneEmpty(board);
    return true;
}
