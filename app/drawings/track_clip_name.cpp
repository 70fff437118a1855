/*
 * Works out what a track's clip is called, from the playlist row it shows or, for a clip on B that
 * is no row, from the path noted here. Row lookups take the playlist's lock; the noted path has
 * none and belongs to the main thread.
 */
#include "app/drawings/track_clip_name.h"

#include <mutex>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_rows.h"
#include "playlist/playlist_manager.h"

namespace {

std::string& NotedTrackBPath() {
    static std::string path;
    DOVRANE_MAIN_THREAD_STATIC(path);
    return path;
}

// Returns a copy, so the name stays valid once the lock is released. A row outside the playlist
// gives an empty name.
std::string NameOfRowAt(int32_t row) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    return ClipNameOfRow(playlist.at(static_cast<uint64_t>(row)));
}

}  // namespace

std::string ClipNameOfRow(const PlaylistItem& row) {
    return row.display_name.empty() ? FileNameOf(row.path) : row.display_name;
}

void NoteTrackBClipPath(const std::string& path) { NotedTrackBPath() = path; }
const std::string& NotedTrackBClipPath() { return NotedTrackBPath(); }

std::string TrackClipName(int32_t track) {
    if (track != 1) return NameOfRowAt(CurrentRowOnScreen());
    const int32_t row = ShownRowOfTrack(1);
    if (row >= 0) return NameOfRowAt(row);
    const std::string& path = NotedTrackBPath();
    return path.empty() ? std::string() : FileNameOf(path);
}

std::string TrackClipShownName(int32_t track) {
    // Only a noted clip on B without a row goes past this line.
    if (track != 1 || ShownRowOfTrack(1) >= 0 || NotedTrackBPath().empty()) return TrackClipName(track);
    return ClipNameOfFile(FileNameOf(NotedTrackBPath()), !TrackClipFiles(1).FirstPath().empty());
}
