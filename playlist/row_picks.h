#pragma once
// The picks: the playlist rows picked with click, Ctrl-click and Shift-click,
// apart from the row on screen. They drive the actions on several rows
// (deleting, grading, comparing, bulk decisions). Picks are kept as media
// paths, not row numbers, so that they survive reordering, insertion and
// removal; every reader turns them back into rows against the playlist as it
// is now. A session seat that follows the driver has its picks follow the
// current row. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/fnv1a.h"

// Rows the panel shows under its filters: one bit a row, 32 rows a word, low
// bit first. Clicks only ever pick shown rows.
class VisibleRows {
public:
    VisibleRows() = default;
    // Every row of 0..count-1 shown.
    static VisibleRows AllOf(int32_t count);
    void Show(int32_t row);
    bool Shows(int32_t row) const;
    const std::vector<uint32_t>& words() const { return words_; }

private:
    std::vector<uint32_t> words_;
};

// The picks turned into rows: every row whose non-empty path is picked, in
// row order (two rows of the same media are both picked), and the first row
// of the anchor path (-1 for none).
struct PlaylistPicks {
    std::vector<int32_t> rows;
    int32_t anchor_row = -1;
};

// For each row, in order, whose path is not empty and among `paths`, its index.
std::vector<int32_t> RowIndexesOfPaths(const std::vector<std::string>& paths,
                                       const std::vector<std::string>& row_paths);

// The picked rows inside 0..count-1; when none is, the current row alone when
// it is inside; ascending, each once. Empty when neither.
std::vector<int32_t> PickedRowsOrCurrent(const PlaylistPicks& picks, int32_t current, int32_t count);

// The rows a bulk decision acts on: the picked rows inside 0..count-1,
// ascending, each once; when fewer than two remain, the fallback row alone
// (when inside).
std::vector<int32_t> BulkTargetRows(const std::vector<int32_t>& picked, int32_t fallback, int32_t count);

// The click rules on a selection of rows of a playlist of `count` rows. A row
// outside the playlist or not shown leaves `base` as it is. Shift with an
// anchor inside the playlist picks every shown row between anchor and row
// (added to the base with Ctrl, else in its place) and keeps the anchor;
// otherwise Ctrl toggles the row and a plain click picks it alone, and the
// row becomes the anchor. Rows come back ascending, each once.
PlaylistPicks ApplyRowClick(const PlaylistPicks& base, int32_t row, int32_t count, const VisibleRows& visible,
                            bool ctrl, bool shift);

// The playlist panel's row filter. `filter_text` is already lower-case; it
// passes when empty or found in the lower-cased shot name or path. Status
// filter 1 keeps pending rows (status 0), 2 not approved (2), 3 approved (1);
// any other value keeps every row.
bool RowPassesFilters(std::string_view shot_name, std::string_view path, int32_t status, std::string_view filter_text,
                      int32_t status_filter);

// The indexes of the non-empty texts, in order. When `position` is given it
// receives the place of `index` among them, -1 when that text is empty or
// `index` is out of range.
std::vector<int64_t> IndicesOfNonEmpty(const std::vector<std::string>& texts, int64_t index = -1,
                                       int64_t* position = nullptr);

// What the follow rule reads of the player at one run.
struct PickFollowInputs {
    bool following = false;  // in a session, a driver exists, this seat does not drive and is synced
    int32_t current_row = -1;
    uint64_t change_count = 0;  // moves on every change of the rows
};

// The pick state of one playlist.
class RowPickState {
public:
    PlaylistPicks Picks(const std::vector<std::string>& row_paths) const;
    bool IsPathPicked(const std::string& path) const;

    // A click on `row`: with Ctrl or Shift and nothing picked, the current row
    // (when shown) is the base, so the click extends from the row on screen.
    void Click(const std::vector<std::string>& row_paths, int32_t current_row, int32_t row, const VisibleRows& visible,
               bool ctrl, bool shift);
    // A plain click on an existing row that is not picked; nothing otherwise.
    void PickIfUnpicked(const std::vector<std::string>& row_paths, int32_t current_row, int32_t row);

    // Makes the current row the only pick while following the driver.
    // Nothing runs while the inputs equal those of the last run. `current_path`
    // reads the current row's path, nullopt when no current row exists; it is
    // asked only when the rule runs.
    void Follow(const PickFollowInputs& inputs, const std::function<std::optional<std::string>()>& current_path);

    // Empties the picks and the anchor (after the picked rows are deleted).
    void Clear();

    const std::vector<std::string>& picked_paths() const { return picked_paths_; }
    const std::string& anchor_path() const { return anchor_path_; }

private:
    void SetPaths(std::vector<std::string> paths, std::string anchor);

    std::vector<std::string> picked_paths_;  // in row order at the last click, each once
    struct PathHash {
        size_t operator()(const std::string& path) const { return static_cast<size_t>(Fnv1a64(path)); }
    };
    std::unordered_set<std::string, PathHash> pick_set_;  // the same paths, never the empty one
    std::string anchor_path_;
    std::string last_followed_path_;
    bool following_ = false;
    int32_t last_seen_current_row_ = -1;
    uint64_t last_seen_change_count_ = 0;
};

// What the picks need of higher floors, set by the session and review code at start.
struct RowPickHooks {
    // True while this seat follows the session driver; false when unset.
    std::function<bool()> following_driver;
    // Sends a row's new decision to the session (reset of its decided-by record
    // included).
    std::function<void(int32_t row)> share_row_decision;
};
void SetRowPickHooks(RowPickHooks hooks);

// The process's picks of the one playlist, and the readers and actions on it.
RowPickState& PlaylistPickState();
void FollowCurrentRowInPicks();
// The picks against the playlist as it is now (after the follow rule).
PlaylistPicks SnapshotPlaylistPicks();
bool IsRowPicked(int32_t row);
void ClickPlaylistRow(int32_t row, const VisibleRows& visible, bool ctrl, bool shift);
void PickRowIfUnpicked(int32_t row);
// The number of distinct existing rows picked when that is two or more, else
// 0. Read every frame by the decision bars: the rows are matched again only
// when the playlist changed or the picks did.
int32_t PickedRowCount();
// Sets the decision (0 pending, 1 approved, 2 not approved) of the picked rows
// when two or more are picked, else of the current row; clears their tracker
// status text, shares each change and autosaves when a row changed. A
// negative decision does nothing; one above 2 changes no row.
void DecideRows(int32_t decision);
