#include "playlist/clear_rows.h"

#include <string>
#include <utility>

#include "foundation/debug_log.h"
#include "media/decode/frame_requests.h"
#include "media/decode/track_movie_state.h"
#include "media/readers/installed_hooks.h"
#include "playback/audio_whole_tracks.h"
#include "playback/clip_file_list.h"
#include "playback/compare_as_b_state.h"
#include "playback/playlist_access.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/review_work.h"
#include "settings/session_layer_memory.h"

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

// Under the frame requests' lock: no decode worker files a request against
// a row while the rows and what is kept of them go.
void RemoveRowsAndTheirMemories(const ClearRowsHooks& hooks) {
    PlaylistManager& playlist = Playlist();
    playlist.clear();
    SessionLayers().Clear();
    Call(hooks.clear_ram_cache);
    Call(hooks.clear_version_state);
    Call(hooks.clear_notes_state);
    SetCurrentRowIndex(-1);
    Call(hooks.forget_shown_clip);
    TrackClipFiles(0).Assign({});
    SetCurrentPlaylistFile(std::string());
    // Kept notes without a note or a drawing are nothing to save.
    if (!PlaylistHoldsReviewWork(playlist)) MarkPlaylistSaved();
}

void EmptyBothSources() {
    TrackMovies().SetMovie(0, false, "");
    TrackMovies().SetMovie(1, false, "");
    TrackClipFiles(1).Assign({});
}

}  // namespace

std::vector<std::string> MissingClearRowsSteps(const ClearRowsHooks& hooks) {
    std::vector<std::string> missing;
    const auto need = [&missing](bool present, const char* name) {
        if (!present) missing.emplace_back(name);
    };
    need(static_cast<bool>(hooks.drop_active_item), "drop_active_item");
    need(static_cast<bool>(hooks.clear_vram_ring), "clear_vram_ring");
    need(static_cast<bool>(hooks.release_track_b), "release_track_b");
    need(static_cast<bool>(hooks.delete_hold_textures), "delete_hold_textures");
    need(hooks.version_board_mutex != nullptr, "version_board_mutex");
    need(static_cast<bool>(hooks.clear_ram_cache), "clear_ram_cache");
    need(static_cast<bool>(hooks.clear_version_state), "clear_version_state");
    need(static_cast<bool>(hooks.clear_notes_state), "clear_notes_state");
    need(static_cast<bool>(hooks.forget_shown_clip), "forget_shown_clip");
    need(static_cast<bool>(hooks.reset_playback), "reset_playback");
    return missing;
}

void SetClearRowsHooks(ClearRowsHooks hooks) {
    const std::vector<std::string> missing = MissingClearRowsSteps(hooks);
    if (missing.empty()) {
        WriteDebugLog("[Playlist] Clear Playlist: every step is installed");
    } else {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        WriteDebugLog("[Playlist] Clear Playlist: steps not installed, old rows would stay behind: " + names);
    }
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
        std::unique_lock<std::mutex> version_board;
        FrameRequests().ClearBothInFlight([&] {
            version_board = LockIfAny(hooks.version_board_mutex);
            RemoveRowsAndTheirMemories(hooks);
        });
        EmptyBothSources();
        ClearCurrentClipAudio();
        Call(hooks.reset_playback);
    }
}
