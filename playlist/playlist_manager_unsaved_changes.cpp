/*
 * Gathers marks of what changed and hands them to readers that work at their own pace. A marked
 * row goes into both lists, and TakeChangedIds resets just the list it is given, so one reader's
 * take leaves the other's pending rows in place. Saving clears `dirty` but touches neither list.
 */
#include "playlist/playlist_manager_unsaved_changes.h"

#include <algorithm>

#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

namespace {

// Repeats take a slot each, since duplicates go only when the list is taken. The 4096th entry
// still fits; the next one sets the flag and empties the list, and later rows are ignored until a
// take resets it.
void AppendOrOverflow(std::vector<uint64_t>& list, uint8_t& overflowed, uint64_t row) {
    if (overflowed) return;
    if (list.size() < UnsavedChanges::kListCap) {
        list.push_back(row);
        return;
    }
    overflowed = 1;
    list.clear();  // the flag now stands for every row
}

}  // namespace

// Pending 7, 3, 7 comes out as 3, 7.
void TakeChangedIds(uint8_t& pending_all, std::vector<uint64_t>& pending_ids, bool& all, std::vector<uint64_t>& ids) {
    all = pending_all != 0;
    ids.clear();
    if (!all) {
        std::sort(pending_ids.begin(), pending_ids.end());
        pending_ids.erase(std::unique(pending_ids.begin(), pending_ids.end()), pending_ids.end());
        ids.swap(pending_ids);
    }
    pending_all = 0;
    pending_ids.clear();
}

void UnsavedChanges::Mark() {
    ++change_count;
    dirty = 1;
}

void UnsavedChanges::MarkItem(uint64_t row) {
    ++change_count;
    ++row_change_count;
    AppendOrOverflow(list_a, list_a_overflowed, row);
    AppendOrOverflow(list_b, list_b_overflowed, row);
}

void UnsavedChanges::MarkAll() {
    ++change_count;
    ++row_change_count;
    dirty = 1;
    list_a_overflowed = 1;
    list_b_overflowed = 1;
    list_a.clear();
    list_b.clear();
}

UnsavedChanges& PlaylistUnsavedChanges() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* const record = new UnsavedChanges();
    DOVRANE_MAIN_THREAD_STATIC(record);
    return *record;
}

void MarkPlaylistSaved() {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    ++changes.row_change_count;
    ++changes.change_count;
    changes.dirty = 0;
}

AddContext& CurrentAddContext() {
    thread_local AddContext context;
    return context;
}

void MarkRowDrawingsChanged(int32_t row, bool final) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    // Mark() sets `dirty`, which MarkItem leaves to its caller.
    changes.Mark();
    if (row >= 0) changes.MarkItem(static_cast<uint64_t>(row));
    if (final) Playlist().AutoSave();
}
