#pragma once
// Shot groups: for any playlist row, the versions of its shot as the version
// board files them (sequence -> shot -> department -> versions), and the row's
// position among them. The board lives on a higher floor, so its filing and
// its pending media requests reach the index through ShotGroupSources, set at
// start. One process-wide index, main thread, refreshed at most once per
// interface frame; a returned group stays valid until the next refresh.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class PlaylistManager;
class ShotGroupIndex;

// One version as the board files it.
struct FiledVersion {
    std::string label;
    std::string path;
    std::string request_key;  // the key under which the version is asked of the pipeline
    bool on_disk = false;
};

// One department of one shot, with its versions in the board's order.
struct FiledDepartment {
    std::string sequence;
    std::string shot;
    std::string department;
    std::vector<FiledVersion> versions;
};

// The whole filing, walked in key order (sequences, shots, departments).
using VersionFiling = std::vector<FiledDepartment>;

struct ShotGroup {
    std::string sequence_name;
    std::string shot_name;
    std::string department_name;
    std::vector<std::string> labels;
    std::vector<std::string> paths;
    std::vector<std::string> request_keys;
    std::vector<std::string> display_labels;
    std::vector<std::string> keys;  // the paths with slashes only
    std::vector<bool> on_disk;

    // The playlist row that holds the version at `position`, or -1.
    int32_t RowOfVersion(int32_t position) const;
    // The board's placeholder names for paths without sequence or department.
    bool HasDefaultNames() const;

    const ShotGroupIndex* owner = nullptr;
};

// The display text of one version: " (downloading)" while the pipeline is
// asked for it, nothing when on disk, else " (not here)".
std::string ShotVersionDisplayLabel(const std::string& label, bool on_disk, bool requested);

// What the index reads of the version board and the pending media requests.
// Empty members read as: no matrix, no requests, frame 0.
struct ShotGroupSources {
    // The identity of the board's current matrix (its published pointer).
    std::function<const void*()> matrix_identity;
    // The filing of the current matrix, read under the board's own mutex.
    std::function<VersionFiling()> read_filing;
    // Bumped whenever the pending media requests change or are cleared.
    std::function<int64_t()> request_change_count;
    std::function<bool(const std::string& request_key)> is_request_pending;
    std::function<int32_t()> interface_frame;
};

class ShotGroupIndex {
public:
    explicit ShotGroupIndex(PlaylistManager& playlist);

    void SetSources(ShotGroupSources sources) { sources_ = std::move(sources); }

    // Refreshes once per interface frame, then answers the row's group and
    // position; null and -1 for a row in no group.
    const ShotGroup* GroupOfRow(int32_t row, int32_t& position);

    // The three refresh steps.
    void RebuildGroups(const VersionFiling& filing, const void* matrix);
    void RefreshLabels(int64_t change_count);
    // Expects the playlist's row mutex held. Walks the rows only when their
    // generation or document moved since the last walk (or the count did).
    void MapRows(int32_t row_count);

    const std::vector<ShotGroup>& Groups() const { return groups_; }
    uint64_t RebuildCount() const { return rebuilds_; }
    uint64_t LabelRefreshCount() const { return label_refreshes_; }
    // The walks over the rows' paths.
    uint64_t RowRemapCount() const { return row_remaps_; }

private:
    friend struct ShotGroup;

    struct RowRecord {
        std::string path;
        std::string key;
        int32_t group = -1;
        int32_t position = -1;
        bool filled = false;
    };
    struct GroupPosition {
        int32_t group = -1;
        int32_t position = -1;
    };

    void Refresh(int32_t frame);
    int32_t RowOfVersion(const ShotGroup& group, int32_t position) const;

    PlaylistManager& playlist_;
    ShotGroupSources sources_;
    std::vector<ShotGroup> groups_;
    std::unordered_map<std::string, GroupPosition> path_map_;
    std::vector<RowRecord> rows_;
    std::unordered_map<std::string, int32_t> row_map_;
    const void* matrix_seen_ = nullptr;
    bool built_ = false;
    bool labels_fresh_ = false;
    bool rows_fresh_ = false;
    int64_t generation_seen_ = 0;
    uint64_t document_seen_ = 0;
    int64_t request_count_seen_ = 0;
    int32_t last_refresh_frame_ = -1;
    bool refreshed_once_ = false;
    uint64_t rebuilds_ = 0;
    uint64_t label_refreshes_ = 0;
    uint64_t row_remaps_ = 0;
};

// The process's index over the process's playlist.
ShotGroupIndex& ShotGroups();
void SetShotGroupSources(ShotGroupSources sources);

// The group of a playlist row and the row's position in it (see GroupOfRow).
const ShotGroup* ShotGroupOfRow(int32_t row, int32_t& position);
