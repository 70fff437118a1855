/*
 * Looks a path up in a hash map, confirms the hit against the row itself and walks the rows when
 * that fails. Find builds or extends the map when the row count differs from the last build or
 * Forget was called.
 */
#include "playlist/row_path_index.h"

namespace {

bool RowHasPath(const PlaylistItem& row, const std::string& path) {
    return row.path == path || (!row.source_swf.empty() && row.source_swf == path);
}

int32_t WalkRows(const std::vector<PlaylistItem>& rows, const std::string& path) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (RowHasPath(rows[index], path)) return static_cast<int32_t>(index);
    }
    return -1;
}

}  // namespace

void RowPathIndex::Build(const std::vector<PlaylistItem>& rows) {
    // Rows appended since the build only add entries: an earlier row keeps
    // its paths' entries.
    const bool appended = built_ && rows.size() > built_rows_;
    if (!appended) first_row_.clear();
    for (std::size_t index = appended ? built_rows_ : 0; index < rows.size(); ++index) {
        const auto row = static_cast<int32_t>(index);
        // try_emplace never overwrites, so with the same path on rows 3 and 7 the entry stays at
        // 3.
        if (!rows[index].path.empty()) first_row_.try_emplace(rows[index].path, row);
        if (!rows[index].source_swf.empty()) first_row_.try_emplace(rows[index].source_swf, row);
    }
    built_rows_ = rows.size();
    built_ = true;
}

int32_t RowPathIndex::Find(const std::vector<PlaylistItem>& rows, const std::string& path) {
    if (path.empty()) return -1;
    if (!built_ || built_rows_ != rows.size()) Build(rows);
    const auto found = first_row_.find(path);
    // The row counts match at this point, so a stored row number is inside `rows`.
    if (found != first_row_.end() && RowHasPath(rows[static_cast<std::size_t>(found->second)], path)) {
        return found->second;
    }
    const int32_t walked = WalkRows(rows, path);
    // A walk that finds a row, or an entry that failed its check, proves the map outdated. A path
    // that is simply nowhere leaves it built, so repeated misses cost a walk but no rebuild.
    if (walked >= 0 || found != first_row_.end()) Forget();
    return walked;
}
