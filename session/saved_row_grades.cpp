/*
 * Keeps the first grade seen for each path and row, then writes the grades back by working out
 * where each row is now.
 */
#include "session/saved_row_grades.h"

#include <algorithm>
#include <mutex>

#include "playlist/playlist_manager.h"

void KeepSavedRowGrade(SavedRowGrades& saved, const std::string& path, int32_t row, const GradingParams& own) {
    if (path.empty() || row < 0) return;
    saved.try_emplace(SavedRowKey{path, row}, own);
}

std::vector<int32_t> RestoreSavedRowGrades(SavedRowGrades&& saved, PlaylistManager& playlist) {
    std::vector<int32_t> restored;
    const SavedRowGrades entries = std::move(saved);
    // A moved-from map has unspecified content; clearing it leaves the caller's map surely empty.
    saved.clear();
    if (entries.empty()) return restored;
    // Held from reading the paths to writing the last grade, so the indices found stay right for
    // as long as row changes take this lock too.
    std::lock_guard lock(playlist.RowMutex);
    std::vector<std::string> paths;
    for (uint64_t row = 0; row < playlist.size(); ++row) paths.push_back(playlist.at(row).path);
    for (const auto& [key, grading] : entries) {
        const auto& [path, row] = key;
        int32_t target = -1;
        if (row >= 0 && static_cast<std::size_t>(row) < paths.size() && paths[static_cast<std::size_t>(row)] == path) {
            target = row;
        } else if (std::count(paths.begin(), paths.end(), path) == 1) {
            // A file saved at row 3 and now only at row 1 gets target 1.
            target = static_cast<int32_t>(std::find(paths.begin(), paths.end(), path) - paths.begin());
        }
        // Two entries can lead to one row: a file saved at rows 0 and 5 and now only at row 0 gets
        // the first entry's grade, and the second is dropped.
        if (target < 0 || std::find(restored.begin(), restored.end(), target) != restored.end()) continue;
        playlist.at(static_cast<uint64_t>(target)).grading = grading;
        restored.push_back(target);
    }
    std::sort(restored.begin(), restored.end());
    return restored;
}
