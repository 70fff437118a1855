/*
 * Carries a relinked row's new path over to the version board. RelinkVersionBoardPath chooses one
 * way for the whole board: entries are rewritten in place when the new path is nowhere on it,
 * otherwise the old entries are dropped; emptied branches are then pruned.
 * FollowRelinkOnVersionBoard runs this under the board's lock, falls back on the naming rules and
 * moves the generation.
 */
#include "versions/relink_version_board.h"

#include <algorithm>
#include <mutex>

#include "versions/row_filing.h"
#include "versions/version_matrix.h"

namespace {

using Cell = VersionMatrix::Department;

// The visitor may change a cell's versions but must not add or remove cells, because it runs
// inside loops over the maps. Removing empty cells is therefore left to PruneEmpty.
template <typename Visit>
void ForEachCell(VersionMatrix& board, Visit visit) {
    for (auto& [name, sequence] : board.sequences)
        for (auto& [shot_name, shot] : sequence.shots)
            for (auto& [department, cell] : shot.departments) visit(cell);
}

bool BoardShowsPath(VersionMatrix& board, const std::string& path) {
    bool found = false;
    ForEachCell(board, [&](Cell& cell) {
        for (const MatchedShot& entry : cell.versions) found = found || entry.item.path == path;
    });
    return found;
}

// The entry keeps its name and version_id, so it stays the same version with other media.
void TakeRowMedia(VersionRow& item, const PlaylistItem& row) {
    item.path = row.path;
    item.display_name = row.display_name;
    item.version_label = row.version_label;
    item.is_video = row.is_video;
    item.duration = row.duration;
}

int32_t IndexOfPath(const Cell& cell, const std::string& path) {
    for (size_t i = 0; i < cell.versions.size(); ++i)
        if (cell.versions[i].item.path == path) return static_cast<int32_t>(i);
    return -1;
}

// Drops the cell's entries of `old_path`, keeping its chosen version on the
// same entry, or on the entry of `new_path` when the chosen one went.
void DropOldEntries(Cell& cell, const std::string& old_path, const std::string& new_path) {
    bool lost = false;
    for (size_t i = 0; i < cell.versions.size();) {
        if (cell.versions[i].item.path != old_path) {
            ++i;
            continue;
        }
        const auto removed = static_cast<int32_t>(i);
        cell.versions.erase(cell.versions.begin() + static_cast<std::ptrdiff_t>(i));
        lost = true;
        // With [a, old, c] and active 2, removing index 1 makes the active index 1, which is still
        // c.
        if (removed < cell.active_version) {
            --cell.active_version;
        } else if (removed == cell.active_version) {
            // Searched after the erase, so the index fits the shortened list. If this cell lacks
            // the new path, the number stays and now means the entry that followed.
            const int32_t replacement = IndexOfPath(cell, new_path);
            if (replacement >= 0) cell.active_version = replacement;
        }
    }
    // The inner max keeps the upper bound at 0 for an emptied cell; std::clamp needs bounds in
    // order.
    if (lost)
        cell.active_version =
            std::clamp(cell.active_version, 0, std::max(0, static_cast<int32_t>(cell.versions.size()) - 1));
}

// Works from departments up to sequences, so a parent is tested after its children went. It also
// removes branches that were empty before the relink.
void PruneEmpty(VersionMatrix& board) {
    for (auto sequence = board.sequences.begin(); sequence != board.sequences.end();) {
        auto& shots = sequence->second.shots;
        for (auto shot = shots.begin(); shot != shots.end();) {
            std::erase_if(shot->second.departments, [](const auto& cell) { return cell.second.versions.empty(); });
            shot = shot->second.departments.empty() ? shots.erase(shot) : std::next(shot);
        }
        sequence = shots.empty() ? board.sequences.erase(sequence) : std::next(sequence);
    }
}

}  // namespace

bool RelinkVersionBoardPath(VersionMatrix& board, const std::string& old_path, const PlaylistItem& row) {
    if (old_path.empty() || row.path.empty() || board.sequences.empty() || !BoardShowsPath(board, old_path))
        return false;
    if (old_path == row.path) return true;

    // Asked once, before any change: after the first rewrite the new path would be on the board,
    // and later cells would drop their entries instead of following.
    const bool new_on_board = BoardShowsPath(board, row.path);
    ForEachCell(board, [&](Cell& cell) {
        if (new_on_board) {
            DropOldEntries(cell, old_path, row.path);
            return;
        }
        for (MatchedShot& entry : cell.versions)
            if (entry.item.path == old_path) TakeRowMedia(entry.item, row);
    });
    PruneEmpty(board);
    return true;
}

void FollowRelinkOnVersionBoard(const std::string& old_path, const PlaylistItem& row) {
    std::lock_guard<std::mutex> lock(VersionMatrixMutex());
    if (!RelinkVersionBoardPath(TheVersionMatrix(), old_path, row)) ApplyNamingRules(row);
    // Paths rewritten or dropped here leave the filed_paths index stale; the new generation makes
    // the next filing rebuild it.
    VersionMatrixGeneration().fetch_add(1);
}
