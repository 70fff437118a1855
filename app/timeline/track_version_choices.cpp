/*
 * Fills a track header's version and layer lists and carries out the picks made in them. Both
 * directions work from the same kept choices of the track, so a pick is simply an index into the
 * list that was shown. A picked version is first made current and then put on its track: B loads
 * the path directly, while A goes through a playlist row.
 */
#include "app/timeline/track_version_choices.h"

#include <memory>

#include "app/clip_switch/active_layer.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "app/clip_switch/track_versions.h"
#include "app/compare/compare_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_sources.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/playlist_manager.h"
#include "ui/timeline/track_header.h"

namespace {

void PutPathOnTrack(MainLoopState& state, int32_t track, const std::string& path) {
    if (track == 1) {
        RAMCache* cache = FilmThreads().ram_cache.load();
        std::string reason;
        // A missing cache and a failed load share one warning; the reason is appended only when
        // the loader gave one.
        if (cache == nullptr || !LoadPathOnTrackB(state, *cache, path, reason))
            WriteWarningLog("[A/B] track B could not load " + path + (reason.empty() ? "" : ": " + reason));
        return;
    }
    const TimelineSources& sources = CurrentTimelineSources();
    // Checked before the playlist is touched, so no row is added that could not then be loaded.
    if (!sources.load_row) return;
    int32_t row = PlaylistRowOfPath(path);
    if (row < 0) {
        const auto before = static_cast<int32_t>(Playlist().size());
        if (!AddMediaProbedInBackground(path) || static_cast<int32_t>(Playlist().size()) <= before) return;
        // A new row lands at the end, so its index is the old count: with 5 rows before, it is row
        // 5.
        row = before;
    }
    sources.load_row(row);
}

}  // namespace

void FillTrackChoosers(int32_t track, TrackHeaderModel& model) {
    const std::shared_ptr<const TrackVersionChoices> kept = KeptTrackVersionChoices(track);
    const TrackVersionChoices& choices = *kept;
    model.versions = choices.labels;
    model.version_index = choices.selected;
    model.version_text = choices.found ? std::string() : choices.path_label;
    model.layers.clear();
    TrackLoadState& loads = TrackLoads();
    if (track == 0) model.layers = TrackALayers().names;
    model.layer_index = (track == 1 ? loads.active_layer_b : loads.active_layer_a).load();
}

void ApplyTrackChoosers(MainLoopState& state, int32_t track, const TrackHeaderOut& out) {
    if (out.layer_pick >= 0) SelectTrackLayer(track, out.layer_pick);
    if (out.version_pick < 0) return;
    const std::shared_ptr<const TrackVersionChoices> kept = KeptTrackVersionChoices(track);
    // The shared pointer keeps these choices alive to the end, even if picking a version replaces
    // the kept ones.
    const TrackVersionChoices& choices = *kept;
    if (!choices.found || out.version_pick >= static_cast<int32_t>(choices.entries.size())) return;
    const auto pick = static_cast<size_t>(out.version_pick);
    PickTrackVersion(TrackVersionPath(track), choices.entries[pick]);
    WriteInfoLog(std::string("[Timeline] track ") + (track == 1 ? "B" : "A") + " version " + choices.labels[pick] +
                 ": " + choices.paths[pick]);
    PutPathOnTrack(state, track, choices.paths[pick]);
}
