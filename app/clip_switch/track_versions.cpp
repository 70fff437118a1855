/*
 * Finds the versions of the clip on a track, offers them as a list and records a pick. A clip is
 * matched by normalised path against the version matrix; when no department plays it, a label is
 * read from the file name instead. KeptTrackVersionChoices holds on to each track's last answer,
 * and PickTrackVersion raises the matrix generation, which makes that answer stale.
 */
#include "app/clip_switch/track_versions.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "app/clip_switch/row_switch_tracks.h"
#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "ui/timeline/track_header.h"
#include "versions/version_matrix.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// The department holding a version that plays `path`, with that version's
// index; the caller holds the matrix's lock.
VersionMatrix::Department* DepartmentPlaying(VersionMatrix& matrix, const std::string& path, int32_t& index) {
    // `path` must already be normalised, as only the stored side is normalised here. The first
    // match wins if several departments hold the file, and `index` is written only on a match.
    for (auto& [sequence_name, sequence] : matrix.sequences)
        for (auto& [shot_name, shot] : sequence.shots)
            for (auto& [department_name, department] : shot.departments)
                for (size_t i = 0; i < department.versions.size(); ++i)
                    if (NormalizePathKey(department.versions[i].item.path) == path) {
                        index = static_cast<int32_t>(i);
                        return &department;
                    }
    return nullptr;
}

}  // namespace

std::string VersionLabelOfPath(std::string_view path) {
    // A version is the file's own: a folder "v5s" or "v3" names no version of it.
    if (const size_t slash = path.find_last_of("/\\"); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    const size_t end = std::min(path.size(), kVersionScanLimit);
    // Within the limits, "shot_v012.mov" has its v at 5 after an underscore and gives "v012". In
    // "rev2.mov" the e before the v rules it out, so the result is "v01".
    for (size_t i = 0; i + 1 < end; ++i) {
        if (path[i] != 'v' || !IsDigit(path[i + 1])) continue;
        // "_v" matches, and so does a "v" that starts a word.
        if (i > 0 && path[i - 1] != '_' && IsWordChar(path[i - 1])) continue;
        // The first digit was checked above, so the count starts at 1; digits beyond the limit are
        // left off the label.
        size_t digits = 1;
        while (i + 1 + digits < end && digits < kVersionDigitLimit && IsDigit(path[i + 1 + digits])) ++digits;
        return std::string(path.substr(i, 1 + digits));
    }
    return "v01";
}

TrackVersionChoices TrackVersionChoicesOf(const std::string& track_path) {
    TrackVersionChoices choices;
    if (track_path.empty()) return choices;
    const std::string path = NormalizePathKey(track_path);
    std::vector<std::string> names;
    std::vector<std::string> paths;
    int32_t index = -1;
    {
        // Names and paths are copied out under the lock, so the list can be built after it is
        // released. The department pointer must not be used past this block.
        std::lock_guard lock(VersionMatrixMutex());
        const VersionMatrix::Department* department = DepartmentPlaying(TheVersionMatrix(), path, index);
        if (department != nullptr)
            for (const MatchedShot& version : department->versions) {
                // A version filed without a name shows its path's token.
                names.push_back(version.name.empty() ? VersionLabelOfPath(version.item.path) : version.name);
                paths.push_back(version.item.path);
            }
    }
    if (names.empty()) {
        choices.path_label = VersionLabelOfPath(track_path);
        return choices;
    }
    const VersionComboList list = VersionComboItems(std::move(names), index);
    choices.found = true;
    choices.labels = list.labels;
    choices.entries = list.indices;
    // Each entry is an index into the department's versions: entries {2, 0, 1} give the paths of
    // versions 2, 0 and 1, in step with the labels.
    for (const int32_t entry : list.indices) choices.paths.push_back(paths[static_cast<size_t>(entry)]);
    choices.selected = list.current;
    return choices;
}

bool PickTrackVersion(const std::string& track_path, int32_t entry) {
    // Held from the search to the write, so the department found cannot change in between.
    std::lock_guard lock(VersionMatrixMutex());
    int32_t index = -1;
    VersionMatrix::Department* department = DepartmentPlaying(TheVersionMatrix(), NormalizePathKey(track_path), index);
    if (department == nullptr || entry < 0 || entry >= static_cast<int32_t>(department->versions.size())) return false;
    // Picking the version already active succeeds too, but leaves the generation alone, so kept
    // choices stay valid.
    if (department->active_version != entry) {
        department->active_version = entry;
        VersionMatrixGeneration().fetch_add(1);
    }
    return true;
}

std::string TrackVersionPath(int32_t track) { return track == 1 ? TrackBSourcePath() : CurrentRowMediaPath(); }

namespace {

// What a track's header keeps for its clip: the choices, found again only
// when the clip's path, the matrix or the row count changed.
struct KeptTrackChoices {
    std::mutex mutex;
    std::string path;  // the key
    uint64_t generation = ~uint64_t{0};
    size_t rows = 0;
    std::shared_ptr<const TrackVersionChoices> choices;
};

KeptTrackChoices& KeptChoicesOf(int32_t track) {
    static KeptTrackChoices kept[2];
    DOVRANE_MAIN_THREAD_STATIC(kept);
    // Any track other than 1 uses slot 0, matching how TrackVersionPath picks its path.
    return kept[track == 1 ? 1 : 0];
}

}  // namespace

std::shared_ptr<const TrackVersionChoices> KeptTrackVersionChoices(int32_t track) {
    KeptTrackChoices& k = KeptChoicesOf(track);
    const std::string path = TrackVersionPath(track);
    // Read before the choices are built: if the matrix changes meanwhile, the older number is
    // stored and the next call builds them again.
    const uint64_t generation = VersionMatrixGeneration().load();
    const size_t rows = Playlist().size();
    std::lock_guard lock(k.mutex);
    if (!k.choices || path != k.path || generation != k.generation || rows != k.rows) {
        k.path = path;
        k.generation = generation;
        k.rows = rows;
        // The matrix lock is taken in here while the track's mutex is held, so code holding the
        // matrix lock must not call this function. A caller still using the previous choices keeps
        // them alive through its own pointer.
        k.choices = std::make_shared<const TrackVersionChoices>(TrackVersionChoicesOf(path));
    }
    return k.choices;
}

// Drops track A's choices only; B's stay until their key changes. The null pointer forces a new
// search even if the same path comes back.
void ForgetClipTrackData() {
    KeptTrackChoices& k = KeptChoicesOf(0);
    std::lock_guard lock(k.mutex);
    k.path.clear();
    k.choices.reset();
}
