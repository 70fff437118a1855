#include "app/drawings/shown_drawings.h"

#include "app/shared_state/main_loop_state.h"
#include "app/drawings/track_clip_name.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_rows.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

// What a track that shows no clip draws into: nothing is on screen to
// draw over, so this stays empty in practice and is never saved.
DrawingsMap& NoClipDrawings(int32_t track) {
    static DrawingsMap drawings[2];
    DOVRANE_MAIN_THREAD_STATIC(drawings);
    return drawings[track == 1 ? 1 : 0];
}

}  // namespace

ShownDrawings::ShownDrawings(int32_t track) : lock_(Playlist().RowMutex), track_(track == 1 ? 1 : 0) {
    row_ = track_ == 0 ? CurrentRowIndex() : ShownRowOfTrack(1);
    PlaylistManager& playlist = Playlist();
    if (row_ >= 0 && static_cast<uint64_t>(row_) < playlist.size()) {
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row_));
        map_ = &item.annotations;
        version_ = ClipNameOfRow(item);
        return;
    }
    row_ = -1;
    const std::string& loose_b = NotedTrackBClipPath();
    if (track_ == 1 && !loose_b.empty()) {
        // A clip on B that is no row draws into the kept notes of its media:
        // saved with the playlist, and handed to a row of it once there is one.
        map_ = &playlist.KeptDrawingsFor(MediaKeyOf(loose_b), loose_b);
        version_ = TrackClipName(1);
        return;
    }
    map_ = &NoClipDrawings(track_);
}

void HandTrackBKeptDrawingsToItsRow() {
    static std::string looked_at;  // the row path B showed when last looked at
    DOVRANE_MAIN_THREAD_STATIC(looked_at);
    PlaylistManager& playlist = Playlist();
    const int32_t row = ShownRowOfTrack(1);
    bool moved = false;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        const bool in_range = row >= 0 && static_cast<uint64_t>(row) < playlist.size();
        PlaylistItem* item = in_range ? &playlist.at(static_cast<uint64_t>(row)) : nullptr;
        const std::string path = item ? item->path : std::string();
        if (path == looked_at) return;
        looked_at = path;
        if (item) moved = playlist.MoveKeptDrawingsToRow(MediaKeyOf(path), item->annotations);
    }
    if (moved) MarkRowDrawingsChanged(row, true);
}

void EditTrackBFrame(int32_t frame, bool send_on, const std::function<bool(FrameAnnotations&)>& edit) {
    bool changed = false;
    {
        const ShownDrawings shown(1);
        changed = edit(shown.map()[frame]);
    }
    if (!changed) return;
    MarkRowDrawingsChanged(ShownRowOfTrack(1), true);
    const DrawingCommitHooks& commits = DrawingCommits();
    if (send_on && commits.send) commits.send(1, frame, true);
}

std::unordered_map<int32_t, FrameAnnotations> ShownItemAnnotations(int32_t track) {
    const ShownDrawings shown(track);
    return shown.row() >= 0 || track == 1 ? shown.map() : DrawingsMap{};
}

// The frame key of a track's drawings for the frame on screen: B's own frame
// number, the last one shown while a new one is fetched.
int32_t DrawingFrameOfTrack(const MainLoopState& state, int32_t track) {
    static int32_t last_b = 0;
    DOVRANE_MAIN_THREAD_STATIC(last_b);
    if (track != 1) return state.current_frame;
    if (state.shown_frame_b >= 0) last_b = state.shown_frame_b;
    return last_b;
}

TrackFrameDrawings CopyTrackFrameDrawings(int32_t track, int32_t frame) {
    const ShownDrawings shown(track);
    TrackFrameDrawings copy;
    copy.row = shown.row();
    if (copy.row >= 0) copy.path = Playlist().at(static_cast<uint64_t>(copy.row)).path;
    copy.name = shown.version();
    auto found = shown.map().find(frame);
    if (found != shown.map().end()) copy.strokes = found->second.strokes;
    return copy;
}
