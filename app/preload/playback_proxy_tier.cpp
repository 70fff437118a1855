#include "app/preload/playback_proxy_tier.h"

#include <mutex>

#include "app/shared_state/cache_tables.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "media/cache/proxy_fit.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "playlist/playlist_manager.h"
#include "settings/session_config.h"

namespace {

// The row's own tier travels with the playlist; the per-path table the decoders
// read is rebuilt from the rows (a row without a path gets no entry).
void RecordTierOfRowOnScreen(int32_t tier) {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return;
    PlaylistManager& playlist = Playlist();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) >= playlist.size()) return;
        playlist.at(static_cast<uint64_t>(row)).proxy_idx = tier;
        BumpPlaylistGeneration(playlist);
    }
    PublishClipProxyTiers(playlist);
}

}  // namespace

void SetPlaybackProxyTier(MainLoopState& state, int32_t tier) {
    DefaultProxyTier().store(tier);
    if (const float scale = ProxyTierScale(tier); scale > 0.0f) PlaybackProxyScale().store(scale);
    RecordTierOfRowOnScreen(tier);
    FrameRequests().ClearBothInFlight([&state] {
        state.shown_frame_a = -1;
        state.shown_frame_b = -1;
    });
    // Saved once the request sets are released: the save takes locks of its
    // own that a decode worker waiting on a set must never wait behind.
    SaveSessionConfig(state.current_frame);
    WriteInfoLog("[Cache] playback proxy tier set to " + std::to_string(tier));
}
