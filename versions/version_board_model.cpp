/*
 * Turns the version matrix, the pending requests and the playlist's paths into one flat view of
 * columns, rows and cells. BuildVersionBoardView picks the sequence first, then orders its shots
 * into columns, gathers their departments into rows and fills one cell per pair, using a
 * path-to-row map built once per call. The view holds its own copies of the strings, while the
 * maps used on the way borrow theirs from the arguments. Nothing here changes the matrix or takes
 * its mutex.
 */
#include "versions/version_board_model.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "versions/pending_version_requests.h"

namespace {

// The sequence holding the row on screen, else the first one.
std::string ChooseSequence(const VersionMatrix& matrix, const std::string& current_path) {
    // With no row on screen this goes straight to the first sequence; an empty path would
    // otherwise match a version that has no path. The matrix must hold at least one sequence,
    // which BuildVersionBoardView checks first.
    if (!current_path.empty())
        for (const auto& [sequence_name, sequence] : matrix.sequences)
            for (const auto& [shot_name, shot] : sequence.shots)
                if (ShotPlaysPath(shot, current_path)) return sequence_name;
    return matrix.sequences.begin()->first;
}

void AppendOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// Each row path's first row: a board of a thousand rows looks paths up
// every frame, and a walk of the list for each cell or shot grows as its square.
using RowOfPath = std::unordered_map<std::string_view, int32_t>;

RowOfPath FirstRowOfPaths(const std::vector<std::string>& row_paths) {
    RowOfPath rows;
    rows.reserve(row_paths.size());
    // emplace keeps the entry already there, so paths {a, b, a} give a row 0, not 2. The keys are
    // views into `row_paths`, which must outlive the map unchanged.
    for (size_t i = 0; i < row_paths.size(); ++i) rows.emplace(row_paths[i], static_cast<int32_t>(i));
    return rows;
}

// Shots that play a playlist row come first, in the order of their first row;
// a path two shots play counts for the first of them.
std::vector<std::string> ShotColumns(const VersionMatrix::Sequence& sequence,
                                     const std::vector<std::string>& row_paths) {
    std::unordered_map<std::string_view, const std::string*> shot_of_path;
    for (const auto& [shot_name, shot] : sequence.shots)
        for (const auto& [department_name, department] : shot.departments)
            for (const MatchedShot& version : department.versions) shot_of_path.emplace(version.item.path, &shot_name);
    std::vector<std::string> columns;
    std::unordered_set<std::string_view> placed;
    // Both loops go through `place`, so a shot with several rows gets one column. With shots s010,
    // s020 and s030 and rows playing s030 then s010, the columns are s030, s010, s020.
    const auto place = [&](const std::string& shot_name) {
        if (placed.insert(shot_name).second) columns.push_back(shot_name);
    };
    for (const std::string& path : row_paths)
        if (const auto shot = shot_of_path.find(path); shot != shot_of_path.end()) place(*shot->second);
    for (const auto& [shot_name, shot] : sequence.shots) place(shot_name);
    return columns;
}

VersionBoardCell CellOf(const std::string& shot_name, const std::string& department_name,
                        const VersionMatrix::Department& department, const PendingMediaRequests& pending,
                        const RowOfPath& row_of_path, const std::string& current_path) {
    VersionBoardCell cell;
    cell.shot = shot_name;
    cell.department = department_name;
    cell.present = true;
    cell.active = ClampedActiveVersion(department);
    // Needs a department with at least one version: the clamped index is 0 even for an empty list.
    const MatchedShot& version = department.versions[static_cast<size_t>(cell.active)];
    const bool requested = pending.Contains(version.version_id);
    cell.label = VersionLabelWithState(version.name, version.available, requested);
    cell.available = version.available;
    if (!version.available) cell.placeholder = requested ? "Downloading..." : "Not here";
    cell.status = version.item.status;
    cell.current = !current_path.empty() && current_path == version.item.path;
    cell.display_name = version.item.display_name;
    if (!version.item.path.empty()) {
        if (const auto row = row_of_path.find(version.item.path); row != row_of_path.end()) cell.row = row->second;
    }
    return cell;
}

}  // namespace

std::string VersionLabelWithState(const std::string& name, bool available, bool requested) {
    if (requested) return name + " (downloading)";
    return available ? name : name + " (not here)";
}

// A version that is not here but has a playlist row still gives 2; one with neither gives 1.
int32_t VersionPickAction(bool available, bool in_playlist, bool current) {
    if (current) return 0;
    return available || in_playlist ? 2 : 1;
}

// With three versions, stored indexes -1 and 3 both give 0.
int32_t ClampedActiveVersion(const VersionMatrix::Department& department) {
    const int32_t index = department.active_version;
    return index >= 0 && index < static_cast<int32_t>(department.versions.size()) ? index : 0;
}

VersionBoardView BuildVersionBoardView(const VersionMatrix& matrix, const PendingMediaRequests& pending,
                                       const std::vector<std::string>& row_paths, int32_t current_row) {
    VersionBoardView view;
    if (matrix.sequences.empty()) {
        view.message = "No version board data loaded. Drop sequence files or use IPC 'build-matrix'.";
        return view;
    }
    const bool row_on_screen = current_row >= 0 && current_row < static_cast<int32_t>(row_paths.size());
    const std::string current_path = row_on_screen ? row_paths[static_cast<size_t>(current_row)] : std::string();
    view.sequence = ChooseSequence(matrix, current_path);
    if (view.sequence.empty()) {
        view.message = "No version board sequence loaded.";
        return view;
    }
    const VersionMatrix::Sequence& sequence = matrix.sequences.at(view.sequence);
    view.shots = ShotColumns(sequence, row_paths);
    const RowOfPath row_of_path = FirstRowOfPaths(row_paths);
    // Rows follow the order in which departments are first met going through the columns from the
    // left, so a new shot order can reorder them.
    for (const std::string& shot : view.shots)
        for (const auto& [department_name, department] : sequence.shots.at(shot).departments)
            AppendOnce(view.departments, department_name);
    for (const std::string& department_name : view.departments) {
        for (const std::string& shot_name : view.shots) {
            const auto& departments = sequence.shots.at(shot_name).departments;
            const auto department = departments.find(department_name);
            if (department == departments.end() || department->second.versions.empty()) {
                // An absent cell still takes its place, so department d and shot s are at d *
                // shots + s: with 3 shots, department 1 and shot 2 give cell 5.
                view.cells.emplace_back();
                continue;
            }
            view.cells.push_back(
                CellOf(shot_name, department_name, department->second, pending, row_of_path, current_path));
        }
    }
    return view;
}
