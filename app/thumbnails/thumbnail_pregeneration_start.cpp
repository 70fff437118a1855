/*
 * Passes the clip on track A or B to the shared strip pre-generator, as a movie path or as a
 * sequence's file list. Starts for track A carry the row and whether it is the current one, while
 * those for track B carry a playlist item built from the clip's path. The two track starters at
 * the end choose between movie and sequence.
 */
#include "app/thumbnails/thumbnail_pregeneration_start.h"

#include "app/shared_state/incoming_media.h"
#include "app/shared_state/track_b_item.h"
#include "app/shared_state/track_load_state.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/strip_pregeneration.h"

void StartSequenceThumbnailPreGeneration(int32_t track, int32_t row, int32_t layer, SharedFileList files) {
    if (!files || files->empty()) return;
    if (track == 1) {
        // Built before the lambda moves `files` away, since it needs the first entry of the list.
        PlaylistItem item = TrackBAsPlaylistItem(files->front());
        WithStripPreGenerator(
            [&](StripPreGenerator& strips) { strips.StartTrackBSequence(layer, std::move(files), std::move(item)); });
        return;
    }
    const bool current = row == CurrentRowIndex();
    WithStripPreGenerator(
        [&](StripPreGenerator& strips) { strips.StartSequence(row, layer, std::move(files), current); });
}

void StartVideoThumbnailPreGeneration(int32_t row, int32_t layer, const std::string& path) {
    const bool current = row == CurrentRowIndex();
    WithStripPreGenerator([&](StripPreGenerator& strips) { strips.StartMovie(row, layer, path, current); });
}

void StartTrackBThumbnailThread(const std::string& path) { StartTrackBMovieStrip(path, TrackBAsPlaylistItem(path)); }

void StartTrackAThumbnails(const IncomingMedia& media, int32_t row) {
    const int32_t layer = TrackLoads().active_layer_a.load();
    if (media.movie) StartVideoThumbnailPreGeneration(row, layer, media.movie_path);
    else
        StartSequenceThumbnailPreGeneration(0, row, layer, media.frame_files);
}

void StartTrackBThumbnails(const std::string& movie_path) {
    // A sequence starts a new strip generation with no movie first, so its pictures are B's new clip's.
    StartTrackBThumbnailThread(movie_path);
    // An empty path means a sequence or an empty track; for the latter, the check for an empty
    // list ends the start. The row passed here is not read for track 1.
    if (movie_path.empty())
        StartSequenceThumbnailPreGeneration(1, CurrentRowIndex(), TrackLoads().active_layer_b.load(),
                                            TrackClipFiles(1).Get());
}
