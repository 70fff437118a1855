/*
 * Turns a drop position into the row's final index and, only when that moves the row, hands the
 * move to MoveRowKeepingCurrent. The short overload supplies the process's playlist and the hooks
 * installed by SetRowOrderHooks.
 */
#include "playlist/move_playlist_row.h"

#include <utility>

#include "media/readers/installed_hooks.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_row_edits.h"

namespace {

InstalledHooks<RowOrderHooks>& RowOrderHooksSlot() {
    static InstalledHooks<RowOrderHooks> slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

}  // namespace

void SetRowOrderHooks(RowOrderHooks hooks) { RowOrderHooksSlot().Install(std::move(hooks)); }

int32_t RowMoveTarget(int32_t source, int32_t position, int32_t count) {
    if (source < 0 || source >= count || position < 0 || position > count) return -1;
    if (position == source || position == source + 1) return -1;
    // Taking the row out shifts those after it down by one: row 1 dropped at 4 lands at 3, while
    // row 4 dropped at 1 lands at 1.
    return source < position ? position - 1 : position;
}

void MovePlaylistRow(int32_t source, int32_t position) {
    MovePlaylistRow(Playlist(), source, position, *RowOrderHooksSlot().Current());
}

void MovePlaylistRow(PlaylistManager& playlist, int32_t source, int32_t position, const RowOrderHooks& hooks) {
    const int32_t target = RowMoveTarget(source, position, static_cast<int32_t>(playlist.size()));
    if (target < 0) return;
    // Runs before the rows change, and not at all for a drop that moves nothing.
    if (hooks.drop_active_item) hooks.drop_active_item();
    MoveRowKeepingCurrent(playlist, static_cast<uint64_t>(source), static_cast<uint64_t>(target));
}
