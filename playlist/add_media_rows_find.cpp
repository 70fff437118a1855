/*
 * Turns a media path into a playlist row index, reusing the row that already carries the path
 * where the caller asks for that. Flash files branch off to AddMediaToPlaylist, which may start a
 * render and leave no row yet; other paths found to have no row are appended unprobed. The append
 * must come before RequestClipProbe, which turns down a row whose path has no pending entry.
 */
#include "playlist/add_media_rows_find.h"

#include <mutex>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/drop_sorting.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "settings/recent_lists.h"

namespace {

bool MovieDecoderOpens(const std::string& path) {
    FFmpegDecoder decoder;
    return decoder.Open(path, 1, 1.0f, false);
}

}  // namespace

int32_t IndexOfMediaPath(const PlaylistManager& playlist, const std::string& path) {
    return playlist.FirstRowOfMediaPath(path);
}

int32_t IndexOfMediaPath(const std::string& path) { return IndexOfMediaPath(Playlist(), path); }

bool AddMediaToPlaylist(const std::string& path) {
    if (IsSwfPath(path)) {
        const std::shared_ptr<const FlashRowRenderHooks> flash = CurrentFlashRowRenderHooks();
        // Without an asynchronous renderer the add renders the file itself.
        const bool cached = flash->has_cached_render && flash->has_cached_render(path);
        // The decoder trial stands last because it opens the file: it runs only when a renderer
        // could be started and no cached render exists.
        if (flash->start_render && !cached && !MovieDecoderOpens(path)) {
            flash->start_render(path);
            return false;
        }
    }
    Playlist().AddMedia(path, true);
    return true;
}

int32_t FindOrAddMediaRow(const std::string& path) {
    const std::string slashed = NormalizePathKey(path);
    PlaylistManager& playlist = Playlist();
    if (const int32_t found = IndexOfMediaPath(playlist, slashed); found >= 0) return found;

    if (IsSwfPath(slashed)) {
        // The add reports no index, so growth tells: from 4 rows to 5, the new row is index 4.
        const uint64_t before = playlist.size();
        AddMediaToPlaylist(slashed);
        const uint64_t after = playlist.size();
        if (after > before) return static_cast<int32_t>(after - 1);
        return IndexOfMediaPath(playlist, slashed);
    }

    return AppendUnprobedRow(playlist, slashed);
}

int32_t AppendUnprobedRow(PlaylistManager& playlist, const std::string& path) {
    // The first bytes say whether the row plays as a movie, whatever its name;
    // reading them never blocks (pipes and devices are not opened).
    const FileKindProbe kind = ProbeFileKind(path);
    int32_t row = -1;
    {
        // Append, kind correction and pending entry share one lock, so a thread that takes
        // RowMutex never sees the row half set up.
        std::lock_guard lock(playlist.RowMutex);
        row = playlist.Append(path);
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Other verdicts keep the kind Append gave. RequestClipProbe later copies `is_video` into
        // the job, so a movie named like a picture is probed as a movie.
        if (kind.verdict == FileKindVerdict::OpenAsMovie) item.is_video = true;
        if (kind.verdict == FileKindVerdict::OpenAsPicture) item.is_video = false;
        // Keyed by the row's own path, the one RequestClipProbe looks up.
        PendingClipProbes().Add(item.path);
    }
    // The notice takes the viewer's and the log's locks: never under RowMutex.
    if (const std::string notice = FileKindNoticeText(kind, path); !notice.empty()) ShowPlaylistNotice(notice);
    return row;
}

bool AddMediaProbedInBackground(const std::string& path) {
    if (IsSwfPath(path)) return AddMediaToPlaylist(path);
    RequestClipProbe(AppendUnprobedRow(Playlist(), NormalizePathKey(path)));
    return true;
}

void OpenPickedMedia(const std::vector<std::string>& paths, const std::function<void(int32_t row)>& load_row) {
    if (paths.empty()) return;
    const std::string path = NormalizePathKey(paths.front());
    AddRecentMedia(path);
    const int32_t row = FindOrAddMediaRow(path);
    if (row >= 0 && load_row) load_row(row);
    // A row of -1, or one whose path has no pending entry, is turned down inside.
    RequestClipProbe(row);
}
