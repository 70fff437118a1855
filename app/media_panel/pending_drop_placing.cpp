#include "app/media_panel/pending_drop_placing.h"

#include <mutex>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/clear_rows.h"
#include "playlist/open_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"
#include "playlist/row_thumbnail_worker.h"
#include "settings/launch_files.h"

namespace {

int32_t PlaylistRowCount() { return static_cast<int32_t>(Playlist().size()); }

void AddAll(const std::vector<std::string>& media) {
    for (const std::string& path : media) AddMediaProbedInBackground(path);
}

// A playlist that does not open is logged and told in the viewer; the drop goes on.
bool OpenDroppedPlaylist(const std::string& path, bool append) {
    const OpenPlaylistFileResult opened = OpenPlaylistFile(path, append);
    if (opened.ok) return true;
    WriteWarningLog("[Drop] " + opened.error);
    ShowPlaylistNotice(opened.error);
    return false;
}

void OpenAll(const std::vector<std::string>& playlists, bool append) {
    for (const std::string& path : playlists) OpenDroppedPlaylist(path, append);
}

void QueueDroppedRowThumbnail(int32_t row) {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> rows(Playlist().RowMutex);
        if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size())
            path = Playlist().at(static_cast<uint64_t>(row)).path;
    }
    QueueRowPathRequest(row, path);
}

// The added rows move behind the current one under the rows' lock; the
// interface's active item is dropped first, as it may be a card that moves.
void MoveAddedRows(int32_t old_count, int32_t added, int32_t insert_at) {
    std::lock_guard<std::recursive_mutex> rows(Playlist().RowMutex);
    ImGui::ClearActiveID();
    for (int32_t i = 0; i < added; ++i)
        if (old_count + i != insert_at + i)
            Playlist().Move(static_cast<uint64_t>(old_count + i), static_cast<uint64_t>(insert_at + i));
}

// The first playlist that gives rows takes the place of the rows, later ones
// add theirs, and the media follow; one that gives none leaves the rows as
// they were. Shows the playlist's own current row when one was opened, else row 0.
DropLoad FillPlaylist(const std::vector<std::string>& playlists, const std::vector<std::string>& media) {
    bool replaced = false;
    for (const std::string& path : playlists) replaced = OpenDroppedPlaylist(path, replaced) || replaced;
    if (!replaced && media.empty()) return {};
    const int32_t start = replaced ? CurrentRowIndex() : -1;
    if (!replaced && PlaylistRowCount() > 0) ClearPlaylistAndCaches();
    AddAll(media);
    const int32_t rows = PlaylistRowCount();
    if (rows < 1) return {};
    return {start >= 0 && start < rows ? start : 0, ""};
}

DropLoad InsertAfterCurrent(const std::vector<std::string>& media) {
    const int32_t old_count = PlaylistRowCount();
    const int32_t insert_at = InsertPositionAfterCurrent(CurrentRowIndex(), old_count);
    AddAll(media);
    const int32_t added = PlaylistRowCount() - old_count;
    if (added < 1) return {};
    MoveAddedRows(old_count, added, insert_at);
    for (int32_t i = 0; i < added; ++i) QueueDroppedRowThumbnail(insert_at + i);
    return {insert_at, ""};
}

// "Replace" asks first when it would clear two rows or more, or a row that
// holds review work.
bool ReplaceNeedsConfirmation() {
    const int32_t rows = PlaylistRowCount();
    return rows >= 2 || (rows == 1 && AnyRowHoldsReviewWork(Playlist()));
}

void ClearDetected(DropPlacingState& placing) {
    placing.detected_media_paths.clear();
    placing.detected_playlist_paths.clear();
}

DropLoad ReplacePlaylist(DropPlacingState& placing) {
    const DropLoad load = FillPlaylist(placing.detected_playlist_paths, placing.detected_media_paths);
    ClearDetected(placing);
    return load;
}

}  // namespace

DropLoad ApplyPendingDrop(PendingDropLists& pending, DropPlacingState& placing) {
    if (!pending.pending) return {};
    const bool was_empty = pending.playlist_was_empty;
    const DropMode mode = pending.mode;
    pending.mode = DropMode::Default;
    // Taken out first, so a drop is placed exactly once whatever its load does.
    std::vector<std::string> media = std::move(pending.media_paths);
    std::vector<std::string> playlists = std::move(pending.playlist_paths);
    pending.media_paths.clear();
    pending.playlist_paths.clear();
    pending.pending = false;

    if (mode == DropMode::LoadOnTrackB && !media.empty()) return {-1, media.front()};
    if (mode == DropMode::InsertAfterCurrent && !media.empty()) return InsertAfterCurrent(media);
    if (was_empty) return FillPlaylist(playlists, media);
    if (!media.empty() || !playlists.empty()) {
        placing.detected_media_paths = std::move(media);
        placing.detected_playlist_paths = std::move(playlists);
        placing.media_detected_request = true;
        placing.replace_confirmation = false;  // new files are asked about from the first screen
    }
    return {};
}

MediaDetectedModel BuildMediaDetectedModel(const DropPlacingState& placing, bool unsupported_notice_waiting,
                                           float scale) {
    MediaDetectedModel model;
    std::vector<std::string> files = placing.detected_media_paths;
    files.insert(files.end(), placing.detected_playlist_paths.begin(), placing.detected_playlist_paths.end());
    // The files stay owed an answer until a button is pressed: a box that
    // took the question's place gives it back when it is answered.
    model.open_request = placing.media_detected_request || !files.empty();
    model.files_line = DetectedFilesLine(files);
    model.unsupported_notice_waiting = unsupported_notice_waiting;
    model.replace_confirmation = placing.replace_confirmation;
    model.replace_needs_confirmation = ReplaceNeedsConfirmation();
    model.scale = scale;
    return model;
}

DropLoad CarryOutMediaDetectedOutput(const MediaDetectedOutput& output, DropPlacingState& placing) {
    if (output.opened) {
        placing.media_detected_request = false;
        placing.replace_confirmation = false;
    }
    switch (output.choice) {
        case MediaDetectedChoice::None: break;
        case MediaDetectedChoice::AddToPlaylist:
            OpenAll(placing.detected_playlist_paths, true);
            AddAll(placing.detected_media_paths);
            ClearDetected(placing);
            break;
        case MediaDetectedChoice::Replace:
            if (!ReplaceNeedsConfirmation()) return ReplacePlaylist(placing);
            placing.replace_confirmation = true;
            break;
        case MediaDetectedChoice::ConfirmReplace: placing.replace_confirmation = false; return ReplacePlaylist(placing);
        case MediaDetectedChoice::Cancel: ClearDetected(placing); break;
        case MediaDetectedChoice::Back: placing.replace_confirmation = false; break;
    }
    return {};
}
