#include "playlist/clear_rows.h"

#include <string>
#include <utility>

#include "media/readers/installed_hooks.h"
#include "playback/playlist_access.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/review_work.h"

namespace {

InstalledHooks<ClearRowsHooks>& HooksSlot() {
    static InstalledHooks<ClearRowsHooks> slot;
    return slot;
}

void Call(const std::function<void()>& step) {
    if (step) step();
}

std::unique_lock<std::mutex> LockIfAny(std::mutex* mutex) {
    return mutex != nullptr ? std::unique_lock<std::mutex>(*mutex) : std::unique_lock<std::mutex>();
}

void MarkSaved() {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    ++changes.row_change_count;
    ++changes.change_count;
    changes.dirty = 0;
}

}  // namespace

void SetClearRowsHooks(ClearRowsHooks hooks) { HooksSlot().Install(std::move(hooks)); }

void ClearPlaylistAndCaches() { ClearPlaylistAndCaches(*HooksSlot().Current()); }

void ClearPlaylistAndCaches(const ClearRowsHooks& hooks) {
    Call(hooks.drop_active_item);
    Call(hooks.clear_vram_ring);
    Call(hooks.end_compare_selection);

    // Released in the reverse order when the locks go out of scope.
    std::unique_lock<std::mutex> frame_requests = LockIfAny(hooks.frame_request_mutex);
    std::unique_lock<std::mutex> version_board = LockIfAny(hooks.version_board_mutex);

    Call(hooks.release_track_b);
    Call(hooks.delete_hold_textures);
    PlaylistManager& playlist = Playlist();
    playlist.clear();
    Call(hooks.forget_layer_memories);
    Call(hooks.clear_ram_cache);
    Call(hooks.clear_version_state);
    Call(hooks.clear_notes_state);

    SetCurrentRowIndex(-1);
    Call(hooks.forget_shown_clip);
    SetCurrentPlaylistFile(std::string());
    // Kept notes without a note or a drawing are nothing to save.
    if (!PlaylistHoldsReviewWork(playlist)) MarkSaved();

    Call(hooks.reset_sources);
    Call(hooks.silence_audio);
    Call(hooks.reset_playback);

    if (version_board.owns_lock()) version_board.unlock();
    if (frame_requests.owns_lock()) frame_requests.unlock();
}
