/*
 * Empties the playlist in a fixed order, using the installed hooks for whatever lives above it.
 * ClearPlaylistAndCaches first lets go of the interface item, the textures and track B, then
 * drains the frame requests. Rows and the memories tied to them go inside the ClearBothInFlight
 * callback, and the sources, audio and playback state follow. An empty hook is skipped, not
 * treated as an error.
 */
#include "playlist/clear_rows.h"

#include <string>
#include <utility>

#include "foundation/installed_steps.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/installed_hooks.h"
#include "platform/main_thread.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/review_work.h"
#include "settings/session_layer_memory.h"

namespace {

InstalledHooks<ClearRowsHooks>& HooksSlot() {
    static InstalledHooks<ClearRowsHooks> slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

void Call(const std::function<void()>& step) {
    if (step) step();
}

// Without a mutex the returned lock owns nothing, and its destructor does nothing.
std::unique_lock<std::mutex> LockIfAny(std::mutex* mutex) {
    return mutex != nullptr ? std::unique_lock<std::mutex>(*mutex) : std::unique_lock<std::mutex>();
}

// Under the frame requests' lock: no decode worker files a request against
// a row while the rows and what is kept of them go.
void RemoveRowsAndTheirMemories(const ClearRowsHooks& hooks) {
    PlaylistManager& playlist = Playlist();
    playlist.clear();
    SessionLayers().Clear();
    Call(hooks.clear_ram_cache);
    Call(hooks.clear_version_state);
    Call(hooks.clear_notes_state);
    // The rows are already gone here, so the old index would point past the end of the list.
    SetCurrentRowIndex(-1);
    Call(hooks.forget_shown_clip);
    TrackClipFiles(0).Assign({});
    SetCurrentPlaylistFile(std::string());
    // Kept notes without a note or a drawing are nothing to save.
    if (!PlaylistHoldsReviewWork(playlist)) MarkPlaylistSaved();
}

// Track A's file list was already emptied along with the rows; only track B's is left for this
// step.
void EmptyBothSources() {
    TrackMovies().SetMovie(0, false, "");
    TrackMovies().SetMovie(1, false, "");
    TrackClipFiles(1).Assign({});
}

}  // namespace

// A member added to ClearRowsHooks needs an entry here too, or its absence goes unreported.
std::vector<std::string> MissingClearRowsSteps(const ClearRowsHooks& hooks) {
    return MissingSteps({
        {"drop_active_item", static_cast<bool>(hooks.drop_active_item)},
        {"clear_vram_ring", static_cast<bool>(hooks.clear_vram_ring)},
        {"release_track_b", static_cast<bool>(hooks.release_track_b)},
        {"delete_hold_textures", static_cast<bool>(hooks.delete_hold_textures)},
        {"version_board_mutex", hooks.version_board_mutex != nullptr},
        {"clear_ram_cache", static_cast<bool>(hooks.clear_ram_cache)},
        {"clear_version_state", static_cast<bool>(hooks.clear_version_state)},
        {"clear_notes_state", static_cast<bool>(hooks.clear_notes_state)},
        {"forget_shown_clip", static_cast<bool>(hooks.forget_shown_clip)},
        {"reset_playback", static_cast<bool>(hooks.reset_playback)},
    });
}

void SetClearRowsHooks(ClearRowsHooks hooks) {
    // Missing steps are only logged; the hooks are installed all the same.
    LogInstalledSteps("[Playlist] Clear Playlist", MissingClearRowsSteps(hooks), "old rows would stay behind");
    HooksSlot().Install(std::move(hooks));
}

void ClearPlaylistAndCaches() { ClearPlaylistAndCaches(*HooksSlot().Current()); }

void ClearPlaylistAndCaches(const ClearRowsHooks& hooks) {
    Call(hooks.drop_active_item);
    Call(hooks.clear_vram_ring);
    ResetCompareSelection(kCompareModeNone);
    // Track B's unloading takes its in-flight set itself, so it goes first.
    Call(hooks.release_track_b);
    Call(hooks.delete_hold_textures);

    DrainFrameRequestQueue(true);
    {
        // Declared outside the callback so that the board's mutex, locked inside it, stays held
        // until this block ends. The hooks from clear_ram_cache to reset_playback therefore run
        // with it held and must not lock it again, since std::mutex is not recursive.
        std::unique_lock<std::mutex> version_board;
        FrameRequests().ClearBothInFlight([&] {
            // Taken inside the callback, which fixes the order: frame requests' lock first,
            // version board second. Code taking both the other way round could deadlock with this.
            version_board = LockIfAny(hooks.version_board_mutex);
            RemoveRowsAndTheirMemories(hooks);
        });
        EmptyBothSources();
        ClearCurrentClipAudio();
        Call(hooks.reset_playback);
    }
}
