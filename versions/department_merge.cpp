/*
 * Each record of a department becomes a matrix version in turn: it is first tied to a playlist
 * row, or given an item of its own when it stays out of the playlist, and then stored in its cell.
 * A path without a row ends that record alone; the following ones go on. The playlist can
 * therefore gain rows while the merge runs, and later records see them.
 */
#include "versions/department_merge.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "model/tracking_metadata_json.h"
#include "versions/board_version_entry.h"
#include "versions/version_matrix.h"

namespace {

// The playlist row of the version's path, added when the playlist has none;
// none, with the reason, when the playlist would not take it. Row paths
// compare as stored.
std::optional<int32_t> RowOfVersion(const BoardVersionSpec& version_entry, const MatrixPlaylistHooks& hooks,
                                    std::string& reason) {
    const std::string key = NormalizePathKey(version_entry.path);
    // Taken before the path is added, because it is also the index of the new row: with 5 rows
    // before and 6 after, the row is 5. This relies on new rows going to the end.
    const int32_t count = hooks.row_count();
    for (int32_t row = 0; row < count; ++row)
        if (hooks.row_path(row) == key) return row;
    if (hooks.refusal) reason = hooks.refusal(version_entry.path);
    // Relies on the reason being empty on entry; a refused path never reaches add_path.
    if (!reason.empty()) return std::nullopt;
    hooks.add_path(version_entry.path);
    if (hooks.row_count() > count) return count;
    reason = "the playlist did not take the path";
    return std::nullopt;
}

std::optional<MatchedShot> MatchedShotOf(const BoardVersionSpec& version_entry, const std::string& shot,
                                         const MatrixPlaylistHooks& hooks, std::vector<SkippedVersionPath>* skipped) {
    MatchedShot version{version_entry.version_id, version_entry.version, PlaylistItem{}, version_entry.available};
    if (!version_entry.playlist) {
        // No hook is called on this way, so the playlist stays untouched.
        version.item = PlaylistItemFromBoardVersion(version_entry, shot);
        return version;
    }
    std::string reason;
    const std::optional<int32_t> row = RowOfVersion(version_entry, hooks, reason);
    if (!row) {
        if (skipped != nullptr) skipped->push_back({version_entry.path, reason});
        return std::nullopt;
    }
    // A row that already has tracking data keeps it.
    if (TrackingHasAny(version_entry.x_tracking) && !hooks.row_has_tracking(*row))
        hooks.set_row_tracking(*row, version_entry.x_tracking);
    // Copied after the tracking data was set, so that the stored item carries it too.
    version.item = hooks.copy_row(*row);
    return version;
}

// The stored version that `incoming` stands for: same identifier, or else same path.
std::vector<MatchedShot>::iterator FindSameVersion(std::vector<MatchedShot>& versions, const MatchedShot& incoming) {
    // Both tests run on each stored version in turn, so the first in list order to pass either one
    // is taken. Empty values match nothing; otherwise two versions without a path would replace
    // each other.
    return std::find_if(versions.begin(), versions.end(), [&](const MatchedShot& stored) {
        if (!incoming.version_id.empty() && incoming.version_id == stored.version_id) return true;
        return !incoming.item.path.empty() && incoming.item.path == stored.item.path;
    });
}

}  // namespace

PlaylistItem PlaylistItemFromBoardVersion(const BoardVersionSpec& version_entry, const std::string& shot) {
    PlaylistItem item = PlaylistItemForPath(version_entry.path);
    item.display_name = shot;
    item.version_label = version_entry.version;
    item.x_tracking = version_entry.x_tracking;
    return item;
}

void MatrixTakeDepartmentVersions(VersionMatrix& matrix, const std::string& sequence, const std::string& shot,
                                  const std::string& department, const nlohmann::json& versions,
                                  const MatrixPlaylistHooks& hooks, std::atomic<uint64_t>& generation,
                                  std::vector<SkippedVersionPath>* skipped) {
    for (const BoardVersionSpec& version_entry : BoardVersionSpecsFromJson(versions)) {
        std::optional<MatchedShot> incoming = MatchedShotOf(version_entry, shot, hooks, skipped);
        if (!incoming) continue;  // the playlist refused the path
        if (!incoming->item.path.empty())
            matrix.RemoveVersionFromOtherCells(incoming->item.path, sequence, shot, department);
        // Missing entries are created here, after the refusal test, so a refused version leaves no
        // empty department behind.
        VersionMatrix::Department& entry = matrix.sequences[sequence].shots[shot].departments[department];
        // A record without an identifier keeps the stored one.
        if (!version_entry.id.empty()) entry.id = version_entry.id;
        auto same = FindSameVersion(entry.versions, *incoming);
        if (same != entry.versions.end()) {
            *same = std::move(*incoming);
        } else {
            entry.versions.push_back(std::move(*incoming));
            // The append may move the vector's storage, so the iterator is taken anew before the
            // index is worked out from it.
            same = std::prev(entry.versions.end());
        }
        // With several active records the last one wins; with none the earlier choice stays.
        if (version_entry.active) entry.active_version = static_cast<int32_t>(same - entry.versions.begin());
        generation.fetch_add(1);
    }
}
