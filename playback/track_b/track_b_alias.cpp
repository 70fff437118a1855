/*
 * Lets track B share cached frames with a playlist row that shows the same clip. It compares B's
 * first frame and the given path with each row's keys, and the first match becomes the target of
 * B's cache alias. B's frame list must be assigned before the call, because the alias key is built
 * from it.
 */
#include "playback/track_b/track_b_alias.h"

#include <vector>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "model/decode_options.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/track_b/track_b_loading_state.h"

namespace {

// Empty keys match nothing; otherwise a row without a first frame would match an empty path.
bool NamesClip(const PlaylistClipPath& row, const std::string& key) {
    return !key.empty() &&
           ((!row.key.empty() && row.key == key) || (!row.first_frame_file.empty() && row.first_frame_file == key));
}

}  // namespace

int32_t LinkTrackBToPlaylistRow(RAMCache& cache, const std::string& path) {
    const std::string first_frame = TrackClipFiles(1).FirstPath();
    if (first_frame.empty()) return -1;
    // Built from the path as listed, the way TrackBCacheKey builds it; the normalized forms serve
    // just for comparing with rows.
    const std::string b_key = kTrackBSequenceKeyPrefix + first_frame;
    const std::string sequence_key = NormalizePathKey(first_frame);
    const std::string path_key = NormalizePathKey(path);

    const std::vector<PlaylistClipPath> rows = CollectPlaylistClipPaths();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!NamesClip(rows[row], sequence_key) && !NamesClip(rows[row], path_key)) continue;
        cache.SetAlias(b_key, rows[row].key);
        DecodeOptions record;
        // A record B already has is kept; the row's is copied only if it exists.
        if (!ClipRecords().Get(b_key, record) && ClipRecords().Get(rows[row].key, record)) {
            ClipRecords().Put(b_key, record);
        }
        WriteInfoLog("[A/B] track B reads the frames of playlist row " + std::to_string(row + 1) +
                     " already in RAM: " + path);
        return static_cast<int32_t>(row);
    }
    cache.SetAlias(b_key, std::string());
    return -1;
}
