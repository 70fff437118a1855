#include "versions/department_merge.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "model/tracking_metadata_json.h"
#include "versions/board_version_spec.h"
#include "versions/version_matrix.h"

namespace {

std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The playlist row of the version's path, added when the playlist has none;
// none when the playlist would not take it. Row paths compare as stored.
std::optional<int32_t> RowOfVersion(const BoardVersionSpec& spec, const MatrixPlaylistHooks& hooks) {
    const std::string key = WithForwardSlashes(spec.path);
    const int32_t count = hooks.row_count();
    for (int32_t row = 0; row < count; ++row)
        if (hooks.row_path(row) == key) return row;
    hooks.add_path(spec.path);
    if (hooks.row_count() <= count) return std::nullopt;
    return count;
}

std::optional<MatchedShot> MatchedShotOf(const BoardVersionSpec& spec, const std::string& shot,
                                         const MatrixPlaylistHooks& hooks) {
    MatchedShot version{spec.version_id, spec.version, PlaylistItem{}, spec.available};
    if (!spec.playlist) {
        version.item = PlaylistItemFromBoardVersion(spec, shot);
        return version;
    }
    const std::optional<int32_t> row = RowOfVersion(spec, hooks);
    if (!row) return std::nullopt;
    // A row that already has tracking data keeps it.
    if (TrackingHasAny(spec.tracking) && !hooks.row_has_tracking(*row)) hooks.set_row_tracking(*row, spec.tracking);
    version.item = hooks.copy_row(*row);
    return version;
}

// The stored version that `incoming` stands for: same identifier, or else same path.
std::vector<MatchedShot>::iterator FindSameVersion(std::vector<MatchedShot>& versions, const MatchedShot& incoming) {
    return std::find_if(versions.begin(), versions.end(), [&](const MatchedShot& stored) {
        if (!incoming.version_id.empty() && incoming.version_id == stored.version_id) return true;
        return !incoming.item.path.empty() && incoming.item.path == stored.item.path;
    });
}

}  // namespace

PlaylistItem PlaylistItemFromBoardVersion(const BoardVersionSpec& spec, const std::string& shot) {
    PlaylistItem item = PlaylistItemForPath(spec.path);
    item.display_name = shot;
    item.version_label = spec.version;
    item.x_tracking = spec.tracking;
    return item;
}

void MatrixTakeDepartmentVersions(VersionMatrix& matrix, const std::string& sequence, const std::string& shot,
                                  const std::string& department, const nlohmann::json& versions,
                                  const MatrixPlaylistHooks& hooks, std::atomic<uint64_t>& generation) {
    for (const BoardVersionSpec& spec : ReadBoardVersionSpecs(versions)) {
        std::optional<MatchedShot> incoming = MatchedShotOf(spec, shot, hooks);
        if (!incoming) continue;  // the playlist refused the path
        if (!incoming->item.path.empty())
            matrix.RemovePathElsewhere(incoming->item.path, sequence, shot, department);
        VersionMatrix::Department& entry = matrix.sequences[sequence].shots[shot].departments[department];
        if (!spec.id.empty()) entry.id = spec.id;
        auto same = FindSameVersion(entry.versions, *incoming);
        if (same != entry.versions.end()) {
            *same = std::move(*incoming);
        } else {
            entry.versions.push_back(std::move(*incoming));
            same = std::prev(entry.versions.end());
        }
        if (spec.active) entry.active_version = static_cast<int32_t>(same - entry.versions.begin());
        generation.fetch_add(1);
    }
}
