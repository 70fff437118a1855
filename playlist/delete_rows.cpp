/*
 * Takes rows out of the playlist and keeps the current row index right afterwards. The removals
 * all go through RemoveRowWithNotice, which copies the row, has the playlist set its notes aside
 * and records the step; renumbering, loading or clearing is left to its callers. The last removal,
 * the notice and the hooks are process-wide, so a removal that kept notes replaces the undo of the
 * one before. UndoRowRemoval takes the row from the record and the media key from the notice, so
 * the two have to be set together.
 */
#include "playlist/delete_rows.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include "foundation/debug_log.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/installed_hooks.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/clear_rows.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/relink_texts.h"
#include "playlist/row_picks.h"

namespace {

InstalledHooks<DeleteRowsHooks>& DeleteRowsHooksSlot() {
    static InstalledHooks<DeleteRowsHooks> slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

int32_t RowCount(const PlaylistManager& playlist) { return static_cast<int32_t>(playlist.size()); }

bool Inside(const PlaylistManager& playlist, int32_t row) { return row >= 0 && row < RowCount(playlist); }

void ClearPlaylist(const DeleteRowsHooks& hooks) {
    if (hooks.clear_playlist) {
        hooks.clear_playlist();
    } else {
        ClearPlaylistAndCaches();
    }
    // Done after either way of clearing, so no index is left pointing into the emptied playlist.
    SetCurrentRowIndex(-1);
}

void Load(const DeleteRowsHooks& hooks, int32_t row) {
    if (hooks.load_row) hooks.load_row(row);
}

// The undo copy carries no GPU textures or per-frame thumbnails: those belong
// to the row that was, and the row put back makes its own.
PlaylistItem UndoCopyOf(PlaylistItem row) {
    row.thumb_texture = 0;
    row.timeline_textures.clear();
    row.kept_thumb_pixels.clear();
    row.kept_thumb_sizes.clear();
    row.kept_thumb_bytes = 0;
    NoteCacheFileChange(row);
    return row;
}

// DecisionCounts has this change_count in its cache key, so moving it makes the decision bars
// recount.
void MarkPlaylistChanged() {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    ++changes.row_change_count;
    ++changes.change_count;
    changes.MarkAll();
    changes.dirty = 1;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

LastRowRemoval& LastPlaylistRowRemoval() {
    static LastRowRemoval removal;
    DOVRANE_MAIN_THREAD_STATIC(removal);
    return removal;
}

RowNotesNotice& PlaylistNotesNotice() {
    static RowNotesNotice notice;
    DOVRANE_MAIN_THREAD_STATIC(notice);
    return notice;
}

std::string RemovedNoticeText(const std::string& name, const KeptNotesSummary& kept) {
    return name + " removed" + " \xC2\xB7 " + KeptCountsText(kept.notes, kept.drawings) + " kept";
}

std::string RestoredNoticeText(const std::string& name, const KeptNotesSummary& restored) {
    return KeptCountsText(restored.notes, restored.drawings) + " restored for " + name;
}

int32_t RowNotesAtRiskCount(const PlaylistManager& playlist, int32_t row) {
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return 0;
    const PlaylistItem item = playlist.CopyItemAt(static_cast<uint64_t>(row));
    const char* buffer = item.note_edit_buffer.data();
    // The length search is bounded by the buffer's size, so a buffer without a terminator is not
    // read past its end.
    const std::string edited(buffer, strnlen(buffer, item.note_edit_buffer.size()));
    int32_t count = NotesDrawingsCount(edited.empty() ? item.notes : edited, item.annotations);
    count += playlist.KeptNotesCount(MediaKeyOf(item.path));
    if (!item.attachments.empty()) ++count;
    return count;
}

double NotesNoticeClock() { return SteadySeconds(); }

float NoticeAlpha(const RowNotesNotice& notice, double now) {
    double duration = 0.0;
    if (notice.kind == 1) duration = 8.0;
    if (notice.kind == 2) duration = 5.0;
    if (duration <= 0.0) return 0.0f;
    // A removal notice 7.25 s old has 0.75 s left and gives 0.75; with a second or more left it is
    // fully opaque.
    const double remaining = duration - (now - notice.time);
    if (remaining <= 0.0) return 0.0f;
    return remaining >= 1.0 ? 1.0f : static_cast<float>(remaining);
}

bool RowRemovalUndoOffered(const PlaylistManager& playlist, double now) {
    const LastRowRemoval& last = LastPlaylistRowRemoval();
    const RowNotesNotice& notice = PlaylistNotesNotice();
    if (!last.available || notice.kind != 1 || NoticeAlpha(notice, now) <= 0.0f) return false;
    std::lock_guard lock(playlist.RowMutex);
    // Putting back the earlier notes would overwrite whatever was kept since the removal, so a
    // moved generation withdraws the offer. UndoRowRemoval makes the same test again before it
    // acts.
    if (playlist.KeptNotesGeneration() != last.step.kept_notes_generation) return false;
    return playlist.kept_notes.count(notice.media_key) != 0;
}

bool UndoRowRemoval(PlaylistManager& playlist, const UndoRowRemovalHooks& hooks) {
    LastRowRemoval& last = LastPlaylistRowRemoval();
    {
        std::lock_guard lock(playlist.RowMutex);
        if (!last.available || playlist.KeptNotesGeneration() != last.step.kept_notes_generation) return false;
    }
    // Taking the step out also empties the record, so one removal cannot be undone twice.
    const RowUndoStep step = std::exchange(last, LastRowRemoval{}).step;
    RowNotesNotice& notice = PlaylistNotesNotice();
    KeptNotesCopy before;
    // When the key held nothing before the removal, found stays false and the entry is handed back
    // as absent.
    before.found = step.earlier_kept.has_value();
    if (before.found) before.notes = *step.earlier_kept;
    if (!playlist.SetKeptNotesEntry(notice.media_key, before)) return false;
    notice = RowNotesNotice{};
    if (hooks.drop_active_item) hooks.drop_active_item();

    // The playlist may have shrunk since: a row removed from index 9 goes to the end, index 6,
    // when six rows are left.
    const int32_t index = std::clamp(step.row, 0, RowCount(playlist));
    playlist.InsertAt(static_cast<uint64_t>(index), step.removed);
    if (!step.removed.path.empty() && hooks.queue_row_path_request)
        hooks.queue_row_path_request(index, step.removed.path);
    const int32_t current = CurrentRowIndex();
    // A count of 1 means the playlist was empty before the insert, so the returned row is loaded
    // even if it was not the current one.
    if (step.was_current || RowCount(playlist) == 1) {
        if (hooks.load_row) hooks.load_row(index);
    } else if (current >= index) {
        // The insert pushed the current clip down by one. With row 2 put back while row 4 is
        // current, that clip is now row 5.
        SetCurrentRowIndex(current + 1);
    }
    MarkPlaylistChanged();
    const std::string name = step.removed.display_name.empty() ? step.removed.path : step.removed.display_name;
    WriteInfoLog("[Notes] Undo: " + name + " back at row " + std::to_string(index + 1));
    return true;
}

void SetDeleteRowsHooks(DeleteRowsHooks hooks) { DeleteRowsHooksSlot().Install(std::move(hooks)); }

DeleteRowsHooks CurrentDeleteRowsHooks() { return *DeleteRowsHooksSlot().Current(); }

std::vector<int32_t> ValidRowsDescending(std::vector<int32_t> rows, int32_t count) {
    // Sorting comes before unique, which drops only neighbouring duplicates. With a count of 6,
    // the rows 4, 1, 4, 9 become 4, 1.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int32_t row) { return row < 0 || row >= count; }),
               rows.end());
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

RowUndoStep RemoveRowWithNotice(PlaylistManager& playlist, int32_t row, const DeleteRowsHooks& hooks) {
    RowUndoStep step;
    if (!Inside(playlist, row)) return step;
    if (hooks.drop_active_item) hooks.drop_active_item();

    // Held to the end, so the copied row, the earlier notes and the generation all describe the
    // same removal. The hook above runs first, so the copy shows the row as the hook left it.
    std::lock_guard lock(playlist.RowMutex);
    step.row = row;
    step.was_current = row == CurrentRowIndex();
    step.removed = UndoCopyOf(playlist.CopyItemAt(static_cast<uint64_t>(row)));
    const std::string key = MediaKeyOf(step.removed.path);
    // Read before the erase, which puts this row's own notes under the key; the undo needs what
    // was there earlier.
    if (KeptNotesCopy earlier = playlist.CopyKeptNotes(key); earlier.found) step.earlier_kept = earlier.notes;

    const KeptNotesSummary kept = playlist.EraseKeepingNotes(static_cast<uint64_t>(row));
    // A row that kept nothing leaves the last removal and its notice as they were. The returned
    // step still holds the row's copy, with notes_kept false.
    if (kept.total <= 0) return step;

    step.notes_kept = true;
    step.kept_notes_generation = playlist.KeptNotesGeneration();
    LastPlaylistRowRemoval() = LastRowRemoval{true, step};

    const std::string name = step.removed.display_name.empty() ? kept.shot : step.removed.display_name;
    RowNotesNotice& notice = PlaylistNotesNotice();
    notice.kind = 1;
    notice.text = RemovedNoticeText(name, kept);
    notice.media_key = kept.key.empty() ? key : kept.key;
    notice.time = SteadySeconds();
    MarkPlaylistChanged();
    WriteInfoLog("[Notes] " + notice.text + " (" + step.removed.path + ")");
    return step;
}

void RemoveRowFollowingCurrent(PlaylistManager& playlist, int32_t row, const DeleteRowsHooks& hooks) {
    if (!Inside(playlist, row)) return;
    // Read before the removal, because the comparisons below are between old indexes. With five
    // rows and row 4 current, removing row 4 loads row 3, and removing row 1 makes row 3 current.
    const int32_t current = CurrentRowIndex();
    RemoveRowWithNotice(playlist, row, hooks);
    if (playlist.empty()) {
        ClearPlaylist(hooks);
    } else if (row == current) {
        Load(hooks, std::min(RowCount(playlist) - 1, row));
    } else if (row < current) {
        SetCurrentRowIndex(current - 1);
    }
}

void DeletePickedRows(PlaylistManager& playlist, RowPickState& picks, const DeleteRowsHooks& hooks) {
    const std::vector<int32_t> rows = ValidRowsDescending(picks.Picks(CopyRowPaths(playlist)).rows, RowCount(playlist));
    if (rows.empty()) return;
    int32_t current = CurrentRowIndex();
    const bool current_removed = std::find(rows.begin(), rows.end(), current) != rows.end();

    // Highest first, so each removal leaves the lower indexes still to come valid. The current
    // index is not changed until the loop is done, so was_current is also judged by the old
    // numbering.
    for (int32_t row : rows) RemoveRowWithNotice(playlist, row, hooks);
    picks.Clear();

    if (playlist.empty()) {
        ClearPlaylist(hooks);
        return;
    }
    if (current < 0) return;
    const auto removed_below =
        static_cast<int32_t>(std::count_if(rows.begin(), rows.end(), [current](int32_t row) { return row < current; }));
    // Removing rows 7, 4 and 1 of ten with row 5 current takes two rows from above it, so it
    // becomes row 3. The minimum matters when the current row and all rows after it went: the new
    // last row is used.
    current = std::min(RowCount(playlist) - 1, current - removed_below);
    if (current_removed) {
        Load(hooks, current);
    } else {
        SetCurrentRowIndex(current);
    }
}

void DeletePickedRows() { DeletePickedRows(Playlist(), PlaylistPickState(), CurrentDeleteRowsHooks()); }

int32_t ApplyPlaylistDeleteKey(PlaylistManager& playlist, RowPickState& picks, const DeleteRowsHooks& hooks) {
    const int32_t count = RowCount(playlist);
    const std::vector<int32_t> rows = PickedRowsOrCurrent(picks.Picks(CopyRowPaths(playlist)), -1, count);
    // Nothing has been removed yet and the picks are untouched, so the caller can confirm and then
    // call DeletePickedRows.
    if (rows.size() >= 2) return static_cast<int32_t>(rows.size());
    if (rows.size() == 1) {
        DeletePickedRows(playlist, picks, hooks);
        return 0;
    }
    const int32_t current = CurrentRowIndex();
    // Also covers an index of -1, when no row is current.
    if (!Inside(playlist, current)) return 0;
    RemoveRowWithNotice(playlist, current, hooks);
    if (playlist.empty()) {
        ClearPlaylist(hooks);
    } else {
        Load(hooks, std::min(RowCount(playlist) - 1, current));
    }
    return 0;
}

bool RemovePlaylistRowForAutomation(int32_t row, const std::function<void(int32_t)>& load_row, bool& playing) {
    // This is a copy of the installed hooks, so replacing load_row affects this one removal only.
    DeleteRowsHooks hooks = CurrentDeleteRowsHooks();
    hooks.load_row = load_row;
    return RemovePlaylistRowForAutomation(Playlist(), row, playing, hooks);
}

bool RemovePlaylistRowForAutomation(PlaylistManager& playlist, int32_t row, bool& playing,
                                    const DeleteRowsHooks& hooks) {
    if (!Inside(playlist, row)) return false;
    const int32_t current = CurrentRowIndex();
    RemoveRowWithNotice(playlist, row, hooks);
    if (row < current) SetCurrentRowIndex(current - 1);
    if (row != current) return true;
    // The current row is gone, so the index is reset before the load; if load_row is empty, no row
    // stays current.
    SetCurrentRowIndex(-1);
    if (playlist.empty()) {
        TrackMovies().SetMovie(0, false, "");
        TrackClipFiles(0).Assign({});
        // The flag is written only when the playlist has become empty; in the other cases the
        // caller's value stands.
        playing = false;
    } else {
        Load(hooks, std::min(RowCount(playlist) - 1, row));
    }
    return true;
}
