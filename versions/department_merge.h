#pragma once
// Merging the versions the pipeline sent for one department into the version
// matrix. The merge reaches the playlist only through hooks, so it knows
// nothing of the playlist manager; the caller binds them to the real rows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/playlist_item.h"
#include "model/tracking_metadata.h"

struct VersionMatrix;
struct BoardVersionSpec;

struct MatrixPlaylistHooks {
    std::function<int32_t()> row_count;
    std::function<std::string(int32_t row)> row_path;
    // Adds the path as the playlist panel adds media; it may refuse.
    std::function<void(const std::string& path)> add_path;
    std::function<bool(int32_t row)> row_has_tracking;
    // Copies the tracking data into the row under the playlist's lock.
    std::function<void(int32_t row, const TrackingMetadata& tracking)> set_row_tracking;
    std::function<PlaylistItem(int32_t row)> copy_row;
    // Why a path must not become a row (a web address, a pipe or device);
    // empty when it may. Unset: every path may.
    std::function<std::string(const std::string& path)> refusal;
};

// A version the merge left out because its path could not become a row.
struct SkippedVersionPath {
    std::string path;
    std::string reason;
};

// The row a version that is not in the playlist is shown with.
PlaylistItem PlaylistItemFromBoardVersion(const BoardVersionSpec& entry, const std::string& shot);

// Merges one department's versions value (one version object or an array of
// them) into department (sequence, shot, department), creating the entries,
// marking the active version and adding one to `generation` per merged
// version. A version that matches a stored one by identifier, or else by
// path, replaces it in place. Versions whose path the playlist refuses are
// left out and listed in `skipped` when given. The caller holds
// VersionMatrixMutex.
void MatrixTakeDepartmentVersions(VersionMatrix& matrix, const std::string& sequence, const std::string& shot,
                                  const std::string& department, const nlohmann::json& versions,
                                  const MatrixPlaylistHooks& hooks, std::atomic<uint64_t>& generation,
                                  std::vector<SkippedVersionPath>* skipped = nullptr);
