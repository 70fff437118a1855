#include "app/session/pilot/session_chosen_layer.h"

#include <mutex>
#include <string>
#include <vector>

#include "app/clip_switch/active_layer.h"
#include "app/shared_state/track_load_state.h"
#include "foundation/debug_log.h"
#include "media/decode/clip_records/decode_records.h"
#include "model/decode_options.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/session_layer_memory.h"

namespace {

// The current row's path, empty without a row or for a movie (layers belong to sequences).
std::string ShownSequencePath() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    const int32_t row = CurrentRowIndex();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    return item.is_video ? std::string() : item.path;
}

}  // namespace

void RestoreChosenLayer() {
    SessionLayerMemory& memory = SessionLayers();
    if (memory.restored_layers.empty()) return;
    const std::string path = ShownSequencePath();
    const std::string layer = path.empty() ? std::string() : memory.RestoredFor(path);
    if (layer.empty()) return;
    DecodeOptions record;
    const bool has_record = ClipRecords().Get(path, record) && !record.layer_names.empty();
    TrackLoadState& loads = TrackLoads();
    ChosenLayerOutcome outcome;
    {
        std::lock_guard lock(loads.layer_list_mutex);
        // Before the row switch had a record, the list decoding has stored since is the live one.
        const std::vector<std::string>& live = loads.layer_names_a.empty() ? record.layer_names : loads.layer_names_a;
        outcome =
            DecideChosenLayer(layer, loads.active_layer_a.load(), has_record ? &record.layer_names : nullptr, live);
    }
    if (outcome.step == ChosenLayerStep::Wait) return;  // the clip's layers are not known yet
    memory.ForgetRestored(path);
    if (outcome.step == ChosenLayerStep::Found) {
        SelectTrackLayer(0, outcome.index);
        WriteInfoLog("[Session] the chosen layer is back: " + std::to_string(outcome.index));
    } else {
        WriteInfoLog("[Session] the chosen layer is not: -1");
    }
}
