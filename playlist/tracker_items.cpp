/*
 * Brings items from a tracker into the playlist, either replacing its rows or adding to them. When
 * adding, items are first matched by path to rows without tracking data, and a matched row takes
 * over the item's tracking data instead of a second row being made. Other items become new rows,
 * which are probed in the background if they have a path. The matching works on a snapshot of the
 * rows, so each match is checked again under RowMutex before the row is changed.
 */
#include "playlist/tracker_items.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

std::mutex& HooksMutex() {
    static std::mutex mutex;
    return mutex;
}

// Starts with an empty set of hooks, never null, so users need to test only the hook they want to
// call.
std::shared_ptr<const TrackerItemsHooks>& HooksSlot() {
    static std::shared_ptr<const TrackerItemsHooks> hooks = std::make_shared<TrackerItemsHooks>();
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

// Returns a shared copy: a load in progress keeps its hooks alive when SetTrackerItemsHooks
// replaces them, and calls them without holding the mutex.
std::shared_ptr<const TrackerItemsHooks> CurrentHooks() {
    std::lock_guard lock(HooksMutex());
    return HooksSlot();
}

// Paths keep their letter case on this system, so an item matches only its
// own file, never a sibling spelled in other case.
constexpr bool kFoldPathCase = false;

std::string FoldedPath(const std::string& path, bool fold_case) {
    std::string folded = NormalizePathKey(path);
    return fold_case ? ToLowerAscii(folded) : folded;
}

void TakeText(std::string& field, const std::string& item) {
    if (!item.empty()) field = item;
}

// Entry i describes row i, so the indices MatchPathsToRows returns are row numbers. They hold only
// as long as the rows do not change, and the lock ends with this function.
std::vector<RowMatchFacts> RowFacts(const PlaylistManager& playlist) {
    std::lock_guard lock(playlist.RowMutex);
    std::vector<RowMatchFacts> rows;
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& row = playlist.at(i);
        rows.push_back({row.path, !row.x_tracking->tracker_kind.empty()});
    }
    return rows;
}

// Lends the item's tracking data to row `m` when that row still stands for
// the same media and has none of its own.
bool MergeIntoRow(PlaylistManager& playlist, int32_t m, const PlaylistItem& item) {
    std::lock_guard lock(playlist.RowMutex);
    // The rows may have changed since the snapshot, so range, tracking and path are all tested
    // again. On false the caller adds the item as a row of its own.
    if (static_cast<uint64_t>(m) >= playlist.size()) return false;
    PlaylistItem& row = playlist.at(m);
    if (!row.x_tracking->tracker_kind.empty() ||
        FoldedPath(row.path, kFoldPathCase) != FoldedPath(item.path, kFoldPathCase))
        return false;
    row.x_tracking = MergeTrackingMetadata(row.x_tracking, item.x_tracking);
    // Unlike the merged texts, these two are overwritten even by an empty value. The row's display
    // name and version label are not touched.
    row.tracker_media_id = item.tracker_media_id;
    row.preview_size = item.preview_size;
    return true;
}

// The row is placed unprobed and its facts are read in the background, as
// for any added file.
void AppendItemWithMedia(PlaylistManager& playlist, const PlaylistItem& item) {
    const int32_t index = AppendUnprobedRow(playlist, item.path);
    {
        std::lock_guard lock(playlist.RowMutex);
        PlaylistItem& row = playlist.at(index);
        row.display_name = item.display_name;
        row.version_label = item.version_label;
        row.x_tracking = item.x_tracking;
        row.tracker_media_id = item.tracker_media_id;
        row.preview_size = item.preview_size;
    }
    // Asked for only after the tracker fields are written and the lock is released.
    RequestClipProbe(index);
}

}  // namespace

void SetTrackerItemsHooks(TrackerItemsHooks hooks) {
    std::lock_guard lock(HooksMutex());
    HooksSlot() = std::make_shared<const TrackerItemsHooks>(std::move(hooks));
}

// Gives each item the first free row with its path, and each row to one item at most. Rows a, b, a
// with items a, a, a give 0, 2, -1: the third item finds no row left. Empty paths and rows that
// already have tracking never match.
std::vector<int32_t> MatchPathsToRows(const std::vector<RowMatchFacts>& rows,
                                      const std::vector<std::string>& item_paths, bool fold_case) {
    std::vector<int32_t> match(item_paths.size(), -1);
    std::vector<bool> taken(rows.size(), false);
    for (std::size_t item = 0; item < item_paths.size(); ++item) {
        if (item_paths[item].empty()) continue;
        const std::string wanted = FoldedPath(item_paths[item], fold_case);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (taken[row] || rows[row].path.empty() || rows[row].has_tracking) continue;
            if (FoldedPath(rows[row].path, fold_case) != wanted) continue;
            taken[row] = true;
            match[item] = static_cast<int32_t>(row);
            break;
        }
    }
    return match;
}

// The item wins wherever it has a value, and the row's value stays where the item's is empty: a
// row's shot_name "sh010" survives an item without one.
TrackingMetadata MergeTrackingMetadata(const TrackingMetadata& row, const TrackingMetadata& item) {
    TrackingMetadata merged = row;
    for (auto [field, value] : {std::pair{&merged.shot_id, &item.shot_id},
                                {&merged.shot_name, &item.shot_name},
                                {&merged.version_id, &item.version_id},
                                {&merged.ftrack_id, &item.ftrack_id},
                                {&merged.artist, &item.artist},
                                {&merged.task, &item.task},
                                {&merged.tracker_kind, &item.tracker_kind},
                                {&merged.tracker_site, &item.tracker_site},
                                {&merged.task_id, &item.task_id},
                                {&merged.playlist_id, &item.playlist_id},
                                {&merged.media_ref, &item.media_ref}}) {
        TakeText(*field, *value);
    }
    if (item.shotgrid_version_id != 0) merged.shotgrid_version_id = item.shotgrid_version_id;
    // The status and studio_status_of move together, so a new status is never paired with the old
    // row's value.
    if (!item.studio_status.empty()) {
        merged.studio_status = item.studio_status;
        merged.studio_status_of = item.studio_status_of;
    }
    const PublishedNote& p = item.published;
    // Replaced as a whole when one of its parts is set, so that parts of two different notes are
    // not mixed.
    if (!p.note_id.empty() || !p.hash.empty() || !p.at.empty() || !p.content.empty()) merged.published = p;
    if (item.extra->is_object()) {
        if (!merged.extra->is_object()) merged.extra = nlohmann::json::object();
        // Merges by top-level key: {"a":1,"b":2} updated with {"b":3} gives {"a":1,"b":3}. A
        // nested object is replaced, not merged. A row value that is not an object was replaced by
        // an empty one above.
        merged.extra->update(*item.extra);
    }
    return merged;
}

int32_t LoadTrackerItemsIntoPlaylist(PlaylistManager& playlist, const std::vector<PlaylistItem>& items, bool append) {
    const std::shared_ptr<const TrackerItemsHooks> hooks = CurrentHooks();
    if (!append) {
        if (hooks->clear_playlist_and_caches) hooks->clear_playlist_and_caches();
        else
            playlist.clear();
    }
    // Stays all -1 when the playlist is replaced, so the loop then adds every item as a new row,
    // even two with the same path.
    std::vector<int32_t> match(items.size(), -1);
    if (append) {
        std::vector<std::string> item_paths;
        for (const PlaylistItem& item : items) item_paths.push_back(item.path);
        match = MatchPathsToRows(RowFacts(playlist), item_paths, kFoldPathCase);
    }
    bool merged = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (match[i] >= 0 && MergeIntoRow(playlist, match[i], items[i])) {
            merged = true;
        } else if (!items[i].path.empty()) {
            AppendItemWithMedia(playlist, items[i]);
        } else {
            // Without a path there is no file to probe, so the item itself becomes the row.
            playlist.AppendRowAsIs(items[i]);
        }
    }
    // Merging edits rows in place, so the change is announced here, once for all merged rows.
    if (merged) BumpPlaylistGeneration(playlist);
    if (!items.empty()) PlaylistUnsavedChanges().MarkAll();
    // Counts merged and added items alike: 5 items of which 2 were merged return 5, though only 3
    // rows were added.
    return static_cast<int32_t>(items.size());
}

int32_t LoadTrackerItemsIntoPlaylist(const std::vector<PlaylistItem>& items, bool append) {
    return LoadTrackerItemsIntoPlaylist(Playlist(), items, append);
}
