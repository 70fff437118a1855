/*
 * Holds the program's one version matrix with the mutex and generation counter that go with it,
 * and the walks that search or prune it. Lookups go through sequences, shots, departments and
 * versions in turn and stop at the first match; there is no index by id or path. None of these
 * functions takes the mutex or moves the generation: that is left to their callers.
 */
#include "platform/main_thread.h"
#include "versions/version_matrix.h"

#include <algorithm>
#include <iterator>

#include "model/tracking_metadata_json.h"

namespace {

// One body serves the const and mutable lookups. An empty id finds nothing, because versions
// without an id would otherwise match it. `place` is written on a match only, and the returned
// pointer can dangle once the department's versions change.
template <typename Matrix, typename Found>
Found* FindVersion(Matrix& matrix, const std::string& version_id, VersionMatrixPlace* place) {
    if (version_id.empty()) return nullptr;
    for (auto& [sequence_name, sequence] : matrix.sequences) {
        for (auto& [shot_name, shot] : sequence.shots) {
            for (auto& [department_name, department] : shot.departments) {
                for (auto& version : department.versions) {
                    if (version.version_id != version_id) continue;
                    if (place != nullptr) *place = {sequence_name, shot_name, department_name};
                    return &version;
                }
            }
        }
    }
    return nullptr;
}

// Removes the versions playing `path`; gives how many went.
int32_t RemoveVersionsOfPath(VersionMatrix::Department& department, const std::string& path) {
    const auto removed =
        std::erase_if(department.versions, [&](const MatchedShot& version) { return version.item.path == path; });
    return static_cast<int32_t>(removed);
}

}  // namespace

VersionRow::VersionRow(const PlaylistItem& row)
    : path(row.path),
      display_name(row.display_name),
      version_label(row.version_label),
      status(row.status),
      is_video(row.is_video),
      duration(row.duration) {
    // Allocated just when there is something to keep: copies of the row share it, and rows without
    // tracking leave the pointer null.
    if (TrackingHasAny(row.x_tracking)) tracking = std::make_shared<const TrackingMetadata>(row.x_tracking);
}

// The shared empty value lets callers take a reference without testing for null.
const TrackingMetadata& VersionRow::x_tracking() const {
    static const TrackingMetadata kNone;
    return tracking ? *tracking : kNone;
}

int32_t VersionMatrix::RemoveVersionFromOtherCells(const std::string& path, const std::string& sequence_name,
                                                   const std::string& shot_name, const std::string& department_name) {
    int32_t total = 0;
    for (auto sequence = sequences.begin(); sequence != sequences.end();) {
        int32_t removed_in_sequence = 0;
        auto& shots = sequence->second.shots;
        for (auto shot = shots.begin(); shot != shots.end();) {
            int32_t removed_in_shot = 0;
            auto& departments = shot->second.departments;
            for (auto department = departments.begin(); department != departments.end();) {
                // The cell named by all three keys keeps its versions, even those that play
                // `path`.
                const bool kept_place = sequence->first == sequence_name && shot->first == shot_name &&
                                        department->first == department_name;
                const int32_t removed = kept_place ? 0 : RemoveVersionsOfPath(department->second, path);
                removed_in_shot += removed;
                // Only nodes this removal emptied go; nodes that were empty before stay.
                if (removed > 0 && department->second.versions.empty()) department = departments.erase(department);
                else
                    ++department;
            }
            removed_in_sequence += removed_in_shot;
            // A shot goes only if this call took a version from it and no department is left, and
            // the sequence below follows the same rule. Each erase gives the next iterator, so the
            // loops step on by hand only when nothing was erased.
            if (removed_in_shot > 0 && departments.empty()) shot = shots.erase(shot);
            else
                ++shot;
        }
        total += removed_in_sequence;
        if (removed_in_sequence > 0 && shots.empty()) sequence = sequences.erase(sequence);
        else
            ++sequence;
    }
    return total;
}

MatchedShot* FindInVersionMatrix(VersionMatrix& matrix, const std::string& version_id, VersionMatrixPlace* place) {
    return FindVersion<VersionMatrix, MatchedShot>(matrix, version_id, place);
}

const MatchedShot* FindInVersionMatrix(const VersionMatrix& matrix, const std::string& version_id,
                                       VersionMatrixPlace* place) {
    return FindVersion<const VersionMatrix, const MatchedShot>(matrix, version_id, place);
}

VersionMatrix& TheVersionMatrix() {
    static VersionMatrix matrix;
    DOVRANE_MAIN_THREAD_STATIC(matrix);
    return matrix;
}

std::mutex& VersionMatrixMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic<uint64_t>& VersionMatrixGeneration() {
    // Atomic, so it can be compared with a remembered value without taking the mutex.
    static std::atomic<uint64_t> generation{0};
    return generation;
}

// Compares the strings exactly, with no change of slashes; an empty `path` matches a version that
// has none.
bool ShotPlaysPath(const VersionMatrix::Shot& shot, const std::string& path) {
    for (const auto& [name, department] : shot.departments)
        for (const MatchedShot& version : department.versions)
            if (version.item.path == path) return true;
    return false;
}
