/*
 * Puts a playlist row on track B and keeps what the automation report tells about it.
 * CompareRowAsB turns the row into a path, loads it through LoadPathOnTrackB unless B already
 * holds that clip, then updates the compare selection, the last comparison and the view. The
 * drop-target notes go into the same main-thread record, Records(), and TrackBFromPlaylistStatus
 * joins them with the running drag and B's present content.
 */
#include "app/compare/compare_row_as_b.h"

#include <cstring>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/compare/compare_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/track_load_state.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_id.h"
#include "model/track_b_snapshot.h"
#include "platform/main_thread.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_menu_model.h"

namespace {

// These repeat the numbers MainLoopState::ab_view holds for AbView and must change together with
// that enum.
constexpr int32_t kViewAAlone = 0;
constexpr int32_t kViewWipe = 1;

struct CompareAsBRecords {
    TrackBCompareRecord last;
    TrackBDropTargets targets;
};

CompareAsBRecords& Records() {
    static CompareAsBRecords records;
    DOVRANE_MAIN_THREAD_STATIC(records);
    return records;
}

// Both paths go through FrameID so that they are compared in the same form. An empty path matches
// nothing, so an empty track B never counts as already holding the row.
bool SameClip(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && FrameID(a).path == FrameID(b).path;
}

// A row out of range gives an empty path, which CompareRowAsB refuses just like a row without
// media.
std::string RowPathOf(int32_t row) {
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    return playlist.PathAt(static_cast<uint64_t>(row));
}

int64_t InterfaceFrameNow() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

InterfaceDragPayload CurrentDragPayload() {
    InterfaceDragPayload payload;
    if (ImGui::GetCurrentContext() == nullptr) return payload;
    const ImGuiPayload* active = ImGui::GetDragDropPayload();
    if (active == nullptr) return payload;
    payload.data_frame_count = active->DataFrameCount;
    payload.type = active->DataType;
    // The bytes are copied because ImGui owns the buffer and does not keep it past the drag.
    const auto* bytes = static_cast<const uint8_t*>(active->Data);
    if (bytes != nullptr) payload.data.assign(bytes, bytes + active->DataSize);
    return payload;
}

}  // namespace

bool CompareRowAsB(MainLoopState& state, RAMCache& cache, int32_t row, const std::string& reason,
                   std::string* refusal) {
    const std::string path = RowPathOf(row);
    if (path.empty()) {
        // Messages count rows from 1, so row 0 is reported as "row 1".
        const std::string why = "row " + std::to_string(row + 1) + " has no media here";
        WriteWarningLog("[A/B] Compare as B: " + why);
        if (refusal != nullptr) *refusal = why;
        return false;
    }
    CompareAsBState& compare = CompareAsB();
    if (SameClip(path, TrackBSourcePath())) {
        // Nothing is loaded again, but the steps after this branch still run, so the record and
        // the view follow as for a new clip.
        state.ab_compare_on = true;
    } else {
        // The mode stands only for the length of the load. It is cleared before the result is
        // tested, so a refusal does not leave it set for the next load.
        compare.compare_mode = CompareModeOfReason(reason);
        std::string why;
        const bool loaded = LoadPathOnTrackB(state, cache, path, why);
        compare.compare_mode = kCompareModeNone;
        if (!loaded) {
            WriteWarningLog("[A/B] Compare as B (" + reason + "): row " + std::to_string(row + 1) + " refused: " + why);
            if (refusal != nullptr) *refusal = why;
            return false;
        }
    }
    ResetCompareSelection(CompareModeOfReason(reason));
    Records().last = TrackBCompareRecord{row, reason};
    // A selection step keeps the view the reviewer chose.
    if (state.ab_view == kViewAAlone && CompareModeOfReason(reason) != kCompareModeSelectionStep)
        state.ab_view = kViewWipe;
    WriteInfoLog("[A/B] Compare as B (" + reason + "): row " + std::to_string(row + 1) + ", " + path);
    return true;
}

void NoteTrackBRowDropZone(const ItemRect& rect) { Records().targets.track_b_row = rect; }

// A frame number rather than a flag: it goes out of date by itself when the drag moves away, so
// nothing has to clear it.
void NoteRowHoversTrackB() { Records().targets.row_hover_frame = InterfaceFrameNow(); }

nlohmann::json TrackBFromPlaylistStatus(const PlaylistRowMenuRecord& menu) {
    TrackBFromPlaylistSources sources;
    sources.compare = Records().last;
    if (menu.frame >= 0) sources.row_menu.drawn_frame = menu.frame;
    sources.row_menu.compare_as_b = menu.compare_as_b;
    sources.row_menu.compare_selection = menu.compare_selection;
    sources.drop_targets = Records().targets;
    sources.drag = CurrentDragPayload();
    sources.interface_frame = InterfaceFrameNow();
    // With no movie on B, the sequence key and the picture layer are reported in place of a movie
    // path.
    if (TrackMovies().movie_b.load()) {
        sources.movie_path = TrackMovies().MoviePath(1);
    } else {
        sources.sequence_key = TrackBCacheKey("");
        sources.picture_layer = TrackLoads().active_layer_b.load();
    }
    RAMCache* cache = FilmThreads().ram_cache.load();
    // Without a cache the full report cannot be built, so the answer shrinks to the last
    // comparison.
    if (cache == nullptr) return {{"row", sources.compare.row}, {"how", sources.compare.how}};
    return TrackBFromPlaylistJson(sources, *cache);
}
