/*
 * Compares paths with the playlist in two ways: by NormalizePathKey form when listing clips or
 * asking whether one is wanted, and by exact text when looking for a row. Rows are read through
 * the playlist hooks, so until those are installed no row matches. The row search keeps its last
 * answer in a memo the caller owns.
 */
#include "media/decode/tracks/playlist_clip_paths.h"

#include "foundation/paths.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_file_cache.h"

std::vector<PlaylistClipPath> CollectPlaylistClipPaths() {
    const std::vector<std::string> paths = PlaylistRowPaths();
    std::vector<PlaylistClipPath> clips;
    clips.reserve(paths.size());
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        PlaylistClipPath clip;
        clip.key = NormalizePathKey(path);
        // `files` is shared by all rows and may still hold an earlier row's list, so it is read
        // only after Find succeeds.
        if (!clip.key.empty() && SequenceFiles().Find(clip.key, files) && !files.empty()) {
            clip.first_frame_file = NormalizePathKey(files.front());
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

bool IsClipOnScreenOrListed(const std::string& path) {
    if (path.empty()) return false;
    const std::string key = NormalizePathKey(path);
    const TrackMovieState& tracks = TrackMovies();
    if (tracks.movie_a.load()) {
        const std::string movie = tracks.MoviePath(0);
        if (!movie.empty() && NormalizePathKey(movie) == key) return true;
    }
    // Only the row keys matter here, so the sequence scans are not read.
    for (const std::string& row_path : PlaylistRowPaths()) {
        if (NormalizePathKey(row_path) == key) return true;
    }
    return false;
}

int32_t RowOfPathCached(RowOfPathMemo& memo, const std::string& path, int32_t row_count) {
    // A remembered row is checked by reading that one path: if rows 2 and 5 trade different paths,
    // the count stays the same but row 2 no longer matches and the search runs again. A remembered
    // miss rests on path and count alone.
    if (memo.valid && memo.path == path && memo.row_count == row_count &&
        (memo.row < 0 || PlaylistRowPath(memo.row) == memo.row_path)) {
        return memo.row;
    }
    memo.valid = true;
    memo.path = path;
    memo.row_count = row_count;
    memo.row = -1;
    memo.row_path.clear();
    if (path.empty()) return -1;
    for (int32_t row = 0; row < row_count; ++row) {
        if (PlaylistRowPath(row) == path) {
            memo.row = row;
            memo.row_path = path;
            break;
        }
    }
    return memo.row;
}
