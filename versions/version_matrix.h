#pragma once
// The player's index of every shot's versions: sequence, shot, department,
// then the department's versions, each with the playlist row that plays it.
// One instance for the process, guarded by VersionMatrixMutex; every change
// moves VersionMatrixGeneration so that readers know to rebuild their views.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/playlist_item.h"

// What the board keeps of the row that plays a version: what it shows, plays
// and hands to a tracker. A whole row is about two kilobytes before anything
// is known of it, and a long playlist files every one of its rows here.
struct VersionRow {
    std::string path;
    std::string display_name;
    std::string version_label;
    int32_t status = kStatusPending;
    bool is_video = false;
    int32_t duration = 0;  // frames; 0 while unknown
    // Null when the row has no tracking data, as most have not.
    std::shared_ptr<const TrackingMetadata> tracking;

    VersionRow() = default;
    VersionRow(const PlaylistItem& row);  // NOLINT: a row is filed as it stands
    const TrackingMetadata& x_tracking() const;
};

// One version of a department.
struct MatchedShot {
    std::string version_id;  // the pipeline's identifier; may be empty
    std::string name;        // the label shown
    VersionRow item;         // the row that plays it: its path and review status
    bool available = false;  // the media is on this computer
};

struct VersionMatrix {
    struct Department {
        std::string id;
        std::vector<MatchedShot> versions;  // in order of first arrival
        int32_t active_version = 0;         // readers treat an index out of range as 0
    };
    struct Shot {
        std::string id;
        std::map<std::string, Department> departments;
    };
    struct Sequence {
        std::string id;
        std::map<std::string, Shot> shots;
    };

    // Ordered by the names' bytes.
    std::map<std::string, Sequence> sequences;

    // The path of every version, so that filing a row need not walk the whole
    // board (a long playlist files every row, and again as each probe lands).
    // Trusted only while VersionMatrixGeneration stays at `filed_paths_at`.
    std::unordered_set<std::string> filed_paths;
    uint64_t filed_paths_at = UINT64_MAX;

    // Takes every version playing `path` out of every department but
    // (sequence, shot, department), so one media path lives in one place.
    // Departments, shots and sequences emptied by it are erased. Gives the
    // number of versions removed.
    int32_t RemoveVersionFromOtherCells(const std::string& path, const std::string& sequence, const std::string& shot,
                                        const std::string& department);
};

// True when a version of any department of the shot plays exactly `path`.
bool ShotPlaysPath(const VersionMatrix::Shot& shot, const std::string& path);

// Where a version was found by its identifier.
struct VersionMatrixPlace {
    std::string sequence;
    std::string shot;
    std::string department;
};

// The first version whose identifier equals `version_id`, walking the maps in
// order; none for an empty identifier. The caller holds VersionMatrixMutex
// while it uses the pointer.
MatchedShot* FindInVersionMatrix(VersionMatrix& matrix, const std::string& version_id,
                                 VersionMatrixPlace* place = nullptr);
const MatchedShot* FindInVersionMatrix(const VersionMatrix& matrix, const std::string& version_id,
                                       VersionMatrixPlace* place = nullptr);

// The process's matrix, its mutex (not recursive) and its change count.
VersionMatrix& TheVersionMatrix();
std::mutex& VersionMatrixMutex();
std::atomic<uint64_t>& VersionMatrixGeneration();
