/*
 * Answers which layer each track shows and switches it. The chosen index is an atomic per track,
 * while track A's names sit behind a mutex and fall back to the clip record of the row on screen.
 * A switch of track A also leaves a time stamp, which the switch clock collects later through
 * TakeLayerSwitchStart.
 */
#include "app/clip_switch/active_layer.h"

#include <atomic>
#include <mutex>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/track_load_state.h"
#include "app/thumbnails/thumbnail_pregeneration_start.h"
#include "foundation/debug_log.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "playlist/playlist_manager.h"

std::string ShownRowPath() {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return {};
    PlaylistManager& playlist = Playlist();
    // The row was read before the lock, so its range is checked again under it. The path is
    // returned as a copy that outlives the lock.
    std::lock_guard lock(playlist.RowMutex);
    return static_cast<uint64_t>(row) < playlist.size() ? playlist.at(static_cast<uint64_t>(row)).path : std::string();
}

TrackLayerList TrackALayers() {
    TrackLoadState& loads = TrackLoads();
    TrackLayerList list;
    list.selected = loads.active_layer_a.load();
    {
        std::lock_guard lock(loads.layer_list_mutex);
        list.names = loads.layer_names_a;
    }
    // The layer list's lock is already released here, since ShownRowPath takes the playlist's own
    // lock.
    if (list.names.empty()) {
        DecodeOptions record;
        if (const std::string path = ShownRowPath(); !path.empty() && ClipRecords().Get(path, record))
            list.names = record.layer_names;
    }
    return list;
}

std::string ActiveLayerName(const TrackLayerList& a, const TrackLayerList& b, int32_t edit_target, bool edit_both) {
    // With edit target 1 and both tracks edited, A's list still decides. An index of 2 in a list
    // of two names gives "Beauty".
    const TrackLayerList& edited = edit_target == 1 && !edit_both ? b : a;
    if (edited.selected < 0 || static_cast<std::size_t>(edited.selected) >= edited.names.size()) return "Beauty";
    return edited.names[static_cast<std::size_t>(edited.selected)];
}

std::string ActiveLayerName(const MainLoopState& state) {
    const TrackLayerList b{DecodeTracks().b.Layers(), TrackLoads().active_layer_b.load()};
    return ActiveLayerName(TrackALayers(), b, state.edit_target, state.edit_both_tracks);
}

bool ShownPictureHasLayers() {
    if (TrackLoads().flags_a.multi_layer.load()) return true;
    DecodeOptions record;
    const std::string path = ShownRowPath();
    return !path.empty() && ClipRecords().Get(path, record) && record.multi_layer;
}

namespace {

std::atomic<double>& LayerSwitchStart() {
    static std::atomic<double> start{0.0};
    return start;
}

}  // namespace

// Reading and zeroing in one step keeps a layer change from being timed twice.
double TakeLayerSwitchStart() { return LayerSwitchStart().exchange(0.0); }

void SelectTrackLayer(int32_t track, int32_t layer) {
    if (layer < 0) return;
    std::atomic<int32_t>& active = track == 1 ? TrackLoads().active_layer_b : TrackLoads().active_layer_a;
    // The exchange stores and compares at once, so choosing the layer already shown leaves the
    // queued requests alone.
    if (active.exchange(layer) == layer) return;
    if (track != 1) LayerSwitchStart().store(SecondsSinceStart());
    FrameRequestQueues& requests = FrameRequests();
    requests.Drain(true);
    requests.ClearInFlight(track == 1);
    // A sequence's strip is made again at the layer now shown (a movie's list is empty).
    const SharedFileList files = TrackClipFiles(track == 1 ? 1 : 0).Get();
    if (!files->empty()) StartSequenceThumbnailPreGeneration(track == 1 ? 1 : 0, CurrentRowIndex(), layer, files);
}
