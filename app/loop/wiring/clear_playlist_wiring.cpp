#include "app/loop/wiring/clear_playlist_wiring.h"

#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/compare/compare_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/memory_wiring.h"
#include "app/notes/earlier_notes_view.h"
#include "foundation/debug_log.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "platform/system_memory.h"
#include "playback/audio/playback_audio.h"
#include "playback/transport/playback_outlets.h"
#include "playlist/clear_rows.h"
#include "ui/media_panel/playlist_rows.h"
#include "ui/toolkit/pointer_helpers.h"
#include "versions/pending_version_requests.h"
#include "versions/version_discovery.h"
#include "versions/version_matrix.h"
#include "viewer/frame_textures.h"
#include "viewer/viewer_notice.h"

namespace {

// How long after a clear the rows' workers have let go of what they held.
constexpr double kClearedRowsLetGoSeconds = 5.0;

void DeleteTrackTexture(PlayerLoop& loop, TrackTexture& track) {
    if (track.texture != 0) GlFrameTextures().Delete(track.texture);
    track = TrackTexture{};
}

// A's texture holds the last picture through a switch, B's the compared one.
void DeleteHoldTextures(PlayerLoop& loop) {
    DisplayedFramesState& shown = loop.shown;
    DeleteTrackTexture(loop, shown.track_a);
    DeleteTrackTexture(loop, shown.track_b);
    shown.ring_texture_a = 0;
    shown.ring_texture_bytes_a = 0;
    shown.has_picture_a = false;
    shown.has_picture_b = false;
    shown.shown_path_b.clear();
    shown.last_good_frame_b = -1;
}

void ReleaseTrackB(PlayerLoop& loop) {
    loop.state.track_b_pinned = false;
    if (loop.owner.ram_cache) ClearTrackB(loop.state, *loop.owner.ram_cache);
}

// The sound follows the published playhead, and with no rows left the clock
// publishes nothing more: the clear publishes the first frame itself, or the
// paused sound would keep reporting the old clip's place.
void ResetPlayback(PlayerLoop& loop) {
    PlaybackOutlets& outlets = loop.owner.outlets;
    outlets.playing.store(false);
    outlets.audio_playhead.store(0);
    outlets.accumulator.store(0.0);
    PlaybackAudioShared().sample_position.store(0);
    loop.state.playing = false;
    loop.state.current_frame = 0;
    loop.state.frame_time_accumulator = 0.0;
    loop.state.shown_frame_a = -1;
    loop.state.shown_frame_b = -1;
}

// With no rows left nothing will ask for pictures of the old sizes again: the
// pool's idle buffers and the heap's free pages go back to the system, so a
// day of loading and clearing playlists does not keep the largest mix of
// frame sizes it ever saw. The rows' workers (decoders, thumbnail and strip
// makers) let go of theirs over the next seconds, so the heap's free pages go
// back once more after them (RunCacheUpkeep).
void ForgetCachedFrames(PlayerLoop& loop) {
    if (loop.owner.ram_cache) loop.owner.ram_cache->Clear();
    if (loop.owner.pool) loop.owner.pool->Clear();
    ReturnFreeHeapToSystem();
    loop.upkeep.heap_return_due = SecondsSinceStart() + kClearedRowsLetGoSeconds;
}

}  // namespace

void ConnectClearRows(PlayerLoop& loop) {
    ClearRowsHooks hooks;
    hooks.drop_active_item = DropImGuiActiveItem;
    hooks.clear_vram_ring = [&loop] { ReleaseVramRing(VramRingInputsOf(loop)); };
    hooks.release_track_b = [&loop] { ReleaseTrackB(loop); };
    hooks.delete_hold_textures = [&loop] { DeleteHoldTextures(loop); };
    hooks.version_board_mutex = &VersionMatrixMutex();
    hooks.clear_ram_cache = [&loop] { ForgetCachedFrames(loop); };
    hooks.clear_version_state = [] {
        ClearVersionMatrixAndRequests();
        VersionDiscovery::TheScanner().Forget();
    };
    hooks.clear_notes_state = [&ipc = loop.owner.ipc] { ForgetEarlierNotesOfPlaylist(ipc); };
    hooks.forget_shown_clip = [&loop] {
        loop.view_segments = ViewSegmentList{};
        DismissViewerNoticeAbout(NoticeSubject::kMedia);  // what was said of the clips goes with them
        ForgetRowFrameAsks();  // a row card of a playlist loaded next asks for its frames afresh
    };
    hooks.reset_playback = [&loop] { ResetPlayback(loop); };
    SetClearRowsHooks(std::move(hooks));
}
