/*
 * Keeps the playlist's picks as media paths instead of row numbers, so they still fit after rows
 * are moved, and turns them back into rows when asked. RowPickState::Click maps the paths to rows,
 * lets ApplyRowClick work out the new rows and stores the paths of those through SetPaths. The
 * functions that tie this state to the playlist call FollowCurrentRowInPicks before they use the
 * picks, so a change of the current row has been taken in first. DecideRows writes a decision to
 * the picked rows, or to the current row when fewer than two are picked.
 */
#include "playlist/row_picks.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

constexpr uint32_t kDecisionWakeBits = 0x80;

bool Inside(int32_t row, int32_t count) { return row >= 0 && row < count; }

void SortUnique(std::vector<int32_t>& rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

std::vector<int32_t> RowsInside(const std::vector<int32_t>& rows, int32_t count) {
    std::vector<int32_t> inside;
    for (int32_t row : rows)
        if (Inside(row, count)) inside.push_back(row);
    // Callers rely on the result being ascending and free of duplicates, as BulkTargetRows takes
    // its size for the number of distinct rows.
    SortUnique(inside);
    return inside;
}

bool Contains(const std::vector<int32_t>& rows, int32_t row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

int32_t RowCount(const std::vector<std::string>& row_paths) { return static_cast<int32_t>(row_paths.size()); }

RowPickHooks& Hooks() {
    static RowPickHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

// Moves on every change of the set, order or content of the rows: the
// generation counts adds, moves and removals, the unsaved-changes counter
// every edit of a row.
uint64_t PlaylistChangeStamp() {
    // Follow only compares the stamp with the last one it saw, so the sum needs no meaning beyond
    // being different after a change.
    return static_cast<uint64_t>(Playlist().generation.load()) + PlaylistUnsavedChanges().row_change_count;
}

void MarkPickedRowChanged(int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
}

}  // namespace

VisibleRows VisibleRows::AllOf(int32_t count) {
    VisibleRows rows;
    for (int32_t row = 0; row < count; ++row) rows.Show(row);
    return rows;
}

void VisibleRows::Show(int32_t row) {
    if (row < 0) return;
    const auto word = static_cast<size_t>(row) / 32;
    // The words grow only as far as the highest row shown; Shows treats any row beyond them as
    // hidden.
    if (words_.size() <= word) words_.resize(word + 1, 0);
    // One bit a row: row 40 is bit 8 of word 1.
    words_[word] |= 1u << (static_cast<uint32_t>(row) % 32);
}

bool VisibleRows::Shows(int32_t row) const {
    if (row < 0) return false;
    const auto word = static_cast<size_t>(row) / 32;
    return word < words_.size() && (words_[word] >> (static_cast<uint32_t>(row) % 32) & 1u) != 0;
}

std::vector<int32_t> RowIndexesOfPaths(const std::vector<std::string>& paths,
                                       const std::vector<std::string>& row_paths) {
    // The set holds views into `paths`, which outlives it here, so no path is copied for the
    // look-up.
    const std::unordered_set<std::string_view> wanted(paths.begin(), paths.end());
    std::vector<int32_t> rows;
    for (size_t i = 0; i < row_paths.size(); ++i) {
        // Every row of a wanted path is returned, so one path on rows 1 and 4 yields both.
        if (!row_paths[i].empty() && wanted.count(row_paths[i]) != 0) rows.push_back(static_cast<int32_t>(i));
    }
    return rows;
}

std::vector<int32_t> PickedRowsOrCurrent(const PlaylistPicks& picks, int32_t current, int32_t count) {
    std::vector<int32_t> rows = RowsInside(picks.rows, count);
    if (rows.empty() && Inside(current, count)) rows.push_back(current);
    return rows;
}

std::vector<int32_t> BulkTargetRows(const std::vector<int32_t>& picked, int32_t fallback, int32_t count) {
    std::vector<int32_t> rows = RowsInside(picked, count);
    // A single pick does not count as a bulk choice: picks {4} with fallback 7 give {7}, while
    // picks {4, 5} give both and ignore the fallback.
    if (rows.size() >= 2) return rows;
    rows.clear();
    if (Inside(fallback, count)) rows.push_back(fallback);
    return rows;
}

PlaylistPicks ApplyRowClick(const PlaylistPicks& base, int32_t row, int32_t count, const VisibleRows& visible,
                            bool ctrl, bool shift) {
    // A click outside the list or on a hidden row leaves the picks exactly as they were.
    if (!Inside(row, count) || !visible.Shows(row)) return base;
    PlaylistPicks result{RowsInside(base.rows, count), base.anchor_row};
    // Without a usable anchor a shift click falls through and acts as a ctrl click or a plain
    // click.
    const bool shift_range = shift && Inside(base.anchor_row, count);
    if (shift_range) {
        if (!ctrl) result.rows.clear();
        // The range runs in either direction, so anchor 5 and row 2 cover rows 2 to 5, leaving out
        // those a filter hides. The anchor stays where it was, so the next shift click spans from
        // the same row.
        for (int32_t r = std::min(base.anchor_row, row); r <= std::max(base.anchor_row, row); ++r) {
            if (visible.Shows(r)) result.rows.push_back(r);
        }
    } else if (ctrl) {
        const auto found = std::find(result.rows.begin(), result.rows.end(), row);
        if (found != result.rows.end()) {
            result.rows.erase(found);
        } else {
            result.rows.push_back(row);
        }
        result.anchor_row = row;
    } else {
        result.rows = {row};
        result.anchor_row = row;
    }
    // A ctrl+shift range may cover rows that were already picked; this removes the doubles.
    SortUnique(result.rows);
    return result;
}

bool RowPassesFilters(std::string_view shot_name, std::string_view path, int32_t status, std::string_view filter_text,
                      int32_t status_filter) {
    // Only the row's texts are lowered here, so filter_text has to arrive in lower case; a capital
    // ASCII letter in it would match nothing.
    const bool text_passes = filter_text.empty() || ToLowerAscii(shot_name).find(filter_text) != std::string::npos ||
                             ToLowerAscii(path).find(filter_text) != std::string::npos;
    if (!text_passes) return false;
    // The filter numbers do not follow the status numbers: filter 2 selects status 2, but filter 3
    // selects status 1. Any value outside 1 to 3 lets all rows through.
    switch (status_filter) {
        case 1: return status == 0;
        case 2: return status == 2;
        case 3: return status == 1;
        default: return true;
    }
}

std::vector<int64_t> IndicesOfNonEmpty(const std::vector<std::string>& texts, int64_t index, int64_t* position) {
    std::vector<int64_t> indexes;
    if (position) *position = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        // The position is the index's place among the non-empty texts: for "a", "", "b" and index
        // 2 the result is {0, 2} with position 1. An index that names an empty text leaves -1.
        if (position && static_cast<int64_t>(i) == index) *position = static_cast<int64_t>(indexes.size());
        indexes.push_back(static_cast<int64_t>(i));
    }
    return indexes;
}

PlaylistPicks RowPickState::Picks(const std::vector<std::string>& row_paths) const {
    PlaylistPicks picks;
    picks.rows = RowIndexesOfPaths(picked_paths_, row_paths);
    if (!anchor_path_.empty()) {
        const auto found = std::find(row_paths.begin(), row_paths.end(), anchor_path_);
        // When the anchor's media is on several rows, the first of them becomes the anchor.
        if (found != row_paths.end()) picks.anchor_row = static_cast<int32_t>(found - row_paths.begin());
    }
    return picks;
}

bool RowPickState::IsPathPicked(const std::string& path) const { return pick_set_.count(path) != 0; }

void RowPickState::Click(const std::vector<std::string>& row_paths, int32_t current_row, int32_t row,
                         const VisibleRows& visible, bool ctrl, bool shift) {
    const int32_t count = RowCount(row_paths);
    PlaylistPicks base = Picks(row_paths);
    // With nothing picked yet, a ctrl or shift click starts from the current row: current row 2
    // and a shift click on row 5 pick rows 2 to 5. A plain click needs no such start, as it
    // replaces the picks.
    if ((ctrl || shift) && base.rows.empty() && Inside(current_row, count) && visible.Shows(current_row)) {
        base = PlaylistPicks{{current_row}, current_row};
    }
    const PlaylistPicks after = ApplyRowClick(base, row, count, visible, ctrl, shift);

    std::vector<std::string> paths;
    for (int32_t r : after.rows) {
        const std::string& path = row_paths[static_cast<size_t>(r)];
        // A row without media has nothing to keep a pick by.
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    // Unpicking one row of media shown twice unpicks the media, not just the row.
    if (Contains(base.rows, row) && !Contains(after.rows, row)) {
        // With one path on rows 1 and 4, a ctrl click on row 4 leaves row 1 in the result and so
        // the path in the list. Unless the path is removed here, both rows would show as picked
        // again.
        const std::string& unpicked = row_paths[static_cast<size_t>(row)];
        paths.erase(std::remove(paths.begin(), paths.end(), unpicked), paths.end());
    }
    std::string anchor = Inside(after.anchor_row, count) ? row_paths[static_cast<size_t>(after.anchor_row)] : "";
    SetPaths(std::move(paths), std::move(anchor));
}

void RowPickState::PickIfUnpicked(const std::vector<std::string>& row_paths, int32_t current_row, int32_t row) {
    const int32_t count = RowCount(row_paths);
    // A row that is already picked keeps the whole selection. Any other row is handled as a plain
    // click, so a row without media ends with no picks at all.
    if (!Inside(row, count) || IsPathPicked(row_paths[static_cast<size_t>(row)])) return;
    Click(row_paths, current_row, row, VisibleRows::AllOf(count), false, false);
}

void RowPickState::Follow(const PickFollowInputs& inputs,
                          const std::function<std::optional<std::string>()>& current_path) {
    // With none of the three inputs changed, the call ends here and current_path is not asked for,
    // which keeps repeated calls cheap.
    if (inputs.following == following_ && inputs.current_row == last_seen_current_row_ &&
        inputs.change_count == last_seen_change_count_) {
        return;
    }
    const std::optional<std::string> path = current_path ? current_path() : std::nullopt;
    if (path) {
        // While the current path stays the same, the user's own picks are left alone. Once
        // following is switched on, the first path counts as new even if it equals the last one.
        const bool unchanged = following_ && *path == last_followed_path_;
        const bool already_alone = picked_paths_.size() == 1 && picked_paths_[0] == *path && anchor_path_ == *path;
        if (inputs.following && !path->empty() && !unchanged && !already_alone) SetPaths({*path}, *path);
        // The path is noted while following is off too, and kept as it was when there is no
        // current row.
        last_followed_path_ = *path;
    }
    following_ = inputs.following;
    last_seen_current_row_ = inputs.current_row;
    last_seen_change_count_ = inputs.change_count;
}

void RowPickState::Clear() { SetPaths({}, {}); }

void RowPickState::SetPaths(std::vector<std::string> paths, std::string anchor) {
    picked_paths_ = std::move(paths);
    pick_set_.clear();
    // The set mirrors picked_paths_ for quick look-ups, so both must change together; empty paths
    // stay out so that rows without media never count as picked.
    for (const std::string& path : picked_paths_)
        if (!path.empty()) pick_set_.insert(path);
    anchor_path_ = std::move(anchor);
}

void SetRowPickHooks(RowPickHooks hooks) { Hooks() = std::move(hooks); }

RowPickState& PlaylistPickState() {
    // The state is allocated once and never deleted, so no destructor runs for it at program exit.
    static auto* const state = new RowPickState();
    DOVRANE_MAIN_THREAD_STATIC(state);
    return *state;
}

void FollowCurrentRowInPicks() {
    PlaylistManager& playlist = Playlist();
    // An unset hook counts as not following.
    const PickFollowInputs inputs{Hooks().following_driver && Hooks().following_driver(), CurrentRowIndex(),
                                  PlaylistChangeStamp()};
    std::lock_guard lock(playlist.RowMutex);
    PlaylistPickState().Follow(inputs, [&]() -> std::optional<std::string> {
        // The current row was read before the lock was taken, so it is checked against the size
        // now that the rows are held.
        if (!Inside(inputs.current_row, static_cast<int32_t>(playlist.size()))) return std::nullopt;
        const PlaylistManager& rows = playlist;
        return rows.at(static_cast<uint64_t>(inputs.current_row)).path;
    });
}

PlaylistPicks SnapshotPlaylistPicks() {
    FollowCurrentRowInPicks();
    return PlaylistPickState().Picks(CopyRowPaths(Playlist()));
}

bool IsRowPicked(int32_t row) {
    FollowCurrentRowInPicks();
    const PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    if (!Inside(row, static_cast<int32_t>(playlist.size()))) return false;
    // The test goes by path, so every row showing a picked path answers true.
    return PlaylistPickState().IsPathPicked(playlist.at(static_cast<uint64_t>(row)).path);
}

void ClickPlaylistRow(int32_t row, const VisibleRows& visible, bool ctrl, bool shift) {
    // Following has to come before the click: otherwise the next follow could still see a new
    // current path and replace the picks just made.
    FollowCurrentRowInPicks();
    PlaylistPickState().Click(CopyRowPaths(Playlist()), CurrentRowIndex(), row, visible, ctrl, shift);
}

void PickRowIfUnpicked(int32_t row) {
    FollowCurrentRowInPicks();
    PlaylistPickState().PickIfUnpicked(CopyRowPaths(Playlist()), CurrentRowIndex(), row);
}

// Counts the rows a bulk action would take, or 0 when they are fewer than two. The last answer is
// kept because working it out copies the paths of the whole playlist.
int32_t PickedRowCount() {
    struct Seen {
        int64_t revision = -1;
        uint64_t change_count = 0;
        uint64_t rows = 0;
        size_t paths = 0;
        std::string last_path;
        int32_t answer = 0;
    };
    static Seen seen;
    DOVRANE_MAIN_THREAD_STATIC(seen);
    FollowCurrentRowInPicks();
    const PlaylistManager& playlist = Playlist();
    const std::vector<std::string>& paths = PlaylistPickState().picked_paths();
    std::lock_guard lock(playlist.RowMutex);
    Seen now;
    now.revision = playlist.change_count.load();
    now.change_count = PlaylistUnsavedChanges().change_count;
    now.rows = playlist.size();
    now.paths = paths.size();
    if (!paths.empty()) now.last_path = paths.back();
    if (now.revision == seen.revision && now.change_count == seen.change_count && now.rows == seen.rows &&
        now.paths == seen.paths && now.last_path == seen.last_path)
        return seen.answer;
    // Fewer than two picked paths leave the answer at 0, even if the single path is on several
    // rows.
    if (paths.size() >= 2) {
        const std::vector<int32_t> rows = RowIndexesOfPaths(paths, CopyRowPaths(playlist));
        // The fallback -1 is never inside the playlist, so two picked paths with only one row left
        // between them count as 0, not 1.
        now.answer = static_cast<int32_t>(BulkTargetRows(rows, -1, static_cast<int32_t>(now.rows)).size());
    }
    seen = std::move(now);
    return seen.answer;
}

void DecideRows(int32_t decision) {
    if (decision < 0) return;
    PlaylistManager& playlist = Playlist();
    bool changed = false;
    {
        // The calls below lock RowMutex again on this same thread, so it has to be a recursive
        // mutex. Holding it throughout keeps the target row numbers valid until the statuses are
        // written.
        std::lock_guard lock(playlist.RowMutex);
        const auto count = static_cast<int32_t>(playlist.size());
        const int32_t current = CurrentRowIndex();
        const std::vector<int32_t> targets = PickedRowCount() >= 2
                                                 ? BulkTargetRows(SnapshotPlaylistPicks().rows, current, count)
                                                 : BulkTargetRows({}, current, count);
        if (decision <= 2) {
            for (int32_t row : targets) {
                PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
                // The studio status is cleared even when the status already equals the decision;
                // that marks the row as changed but does not call the share hook.
                if (!item.x_tracking->studio_status.empty()) {
                    item.x_tracking.Edit().studio_status.clear();
                    MarkPickedRowChanged(row);
                    changed = true;
                }
                if (item.status != decision) {
                    item.status = decision;
                    MarkPickedRowChanged(row);
                    changed = true;
                    // The hook runs after the new status is in place and while RowMutex is still
                    // held.
                    if (Hooks().share_row_decision) Hooks().share_row_decision(row);
                }
            }
        }
    }
    // A decision is the review's work: it reaches the autosave at once, as a
    // decision chosen on a notes card does.
    if (changed) playlist.AutoSave();
    // The wake is requested even when no row changed; only a negative decision returns without it.
    RequestMainLoopWakeBits(kDecisionWakeBits);
}
