#include "app/media_panel/pending_drop_placing.h"

namespace {

int32_t HookedRowCount(const PendingDropPlacingHooks& hooks) { return hooks.row_count ? hooks.row_count() : 0; }
int32_t CurrentRow(const PendingDropPlacingHooks& hooks) { return hooks.current_row ? hooks.current_row() : -1; }

void AddAll(const std::vector<std::string>& media, const PendingDropPlacingHooks& hooks) {
    if (!hooks.add_media) return;
    for (const std::string& path : media) hooks.add_media(path);
}

void OpenAll(const std::vector<std::string>& playlists, bool append, const PendingDropPlacingHooks& hooks) {
    if (!hooks.open_playlist_file) return;
    for (const std::string& path : playlists) hooks.open_playlist_file(path, append);
}

void LoadRow(int32_t row, const PendingDropPlacingHooks& hooks) {
    if (hooks.load_playlist_item) hooks.load_playlist_item(row);
}

// Opens the playlists in place of the playlist, adds the media after them and
// shows the playlist's own current row when one was opened, else row 0.
void FillPlaylist(const std::vector<std::string>& playlists, const std::vector<std::string>& media,
                  const PendingDropPlacingHooks& hooks) {
    OpenAll(playlists, false, hooks);
    const int32_t start = playlists.empty() ? -1 : CurrentRow(hooks);
    AddAll(media, hooks);
    const int32_t rows = HookedRowCount(hooks);
    if (rows > 0) LoadRow(start >= 0 && start < rows ? start : 0, hooks);
}

void InsertAfterCurrent(const std::vector<std::string>& media, const PendingDropPlacingHooks& hooks) {
    const int32_t old_count = HookedRowCount(hooks);
    const int32_t current = CurrentRow(hooks);
    const int32_t insert_at = current >= 0 && current < old_count ? current + 1 : old_count;
    AddAll(media, hooks);
    const int32_t added = HookedRowCount(hooks) - old_count;
    if (added < 1) return;
    const auto moves = [&] {
        if (hooks.drop_active_item) hooks.drop_active_item();
        if (!hooks.move_row) return;
        for (int32_t i = 0; i < added; ++i)
            if (old_count + i != insert_at + i) hooks.move_row(old_count + i, insert_at + i);
    };
    if (hooks.with_row_move_locks) {
        hooks.with_row_move_locks(moves);
    } else {
        moves();
    }
    for (int32_t i = 0; i < added; ++i)
        if (hooks.queue_row_thumbnail) hooks.queue_row_thumbnail(insert_at + i);
    LoadRow(insert_at, hooks);
}

// "Replace" asks first when it would clear two rows or more, or a row that
// holds review work.
bool ReplaceNeedsConfirmation(const PendingDropPlacingHooks& hooks) {
    const int32_t rows = HookedRowCount(hooks);
    return rows >= 2 || (rows == 1 && hooks.rows_hold_review_work && hooks.rows_hold_review_work());
}

void ClearDetected(DropPlacingState& placing) {
    placing.detected_media_paths.clear();
    placing.detected_playlist_paths.clear();
}

void ReplacePlaylist(DropPlacingState& placing, const PendingDropPlacingHooks& hooks) {
    if (hooks.clear_playlist_and_caches) hooks.clear_playlist_and_caches();
    FillPlaylist(placing.detected_playlist_paths, placing.detected_media_paths, hooks);
    ClearDetected(placing);
}

}  // namespace

void ApplyPendingDrop(PendingDropLists& pending, DropPlacingState& placing, const PendingDropPlacingHooks& hooks) {
    if (!pending.pending) return;
    const bool was_empty = pending.playlist_was_empty;
    const DropMode mode = pending.mode;
    pending.mode = DropMode::Default;
    // Taken out first, so a drop is placed exactly once whatever the hooks do.
    std::vector<std::string> media = std::move(pending.media_paths);
    std::vector<std::string> playlists = std::move(pending.playlist_paths);
    pending.media_paths.clear();
    pending.playlist_paths.clear();
    pending.pending = false;

    if (mode == DropMode::LoadOnTrackB && !media.empty()) {
        if (hooks.load_track_b_from_path) hooks.load_track_b_from_path(media.front());
    } else if (mode == DropMode::InsertAfterCurrent && !media.empty()) {
        InsertAfterCurrent(media, hooks);
    } else if (was_empty) {
        FillPlaylist(playlists, media, hooks);
    } else if (!media.empty() || !playlists.empty()) {
        placing.detected_media_paths = std::move(media);
        placing.detected_playlist_paths = std::move(playlists);
        placing.media_detected_request = true;
    }
}

MediaDetectedModel BuildMediaDetectedModel(const DropPlacingState& placing, bool unsupported_notice_waiting,
                                           float scale, const PendingDropPlacingHooks& hooks) {
    MediaDetectedModel model;
    model.open_request = placing.media_detected_request;
    model.unsupported_notice_waiting = unsupported_notice_waiting;
    model.replace_confirmation = placing.replace_confirmation;
    model.replace_needs_confirmation = ReplaceNeedsConfirmation(hooks);
    model.scale = scale;
    return model;
}

void CarryOutMediaDetectedOutput(const MediaDetectedOutput& output, DropPlacingState& placing,
                                 const PendingDropPlacingHooks& hooks) {
    if (output.opened) {
        placing.media_detected_request = false;
        placing.replace_confirmation = false;
    }
    switch (output.choice) {
        case MediaDetectedChoice::None: break;
        case MediaDetectedChoice::AddToPlaylist:
            OpenAll(placing.detected_playlist_paths, true, hooks);
            AddAll(placing.detected_media_paths, hooks);
            ClearDetected(placing);
            break;
        case MediaDetectedChoice::Replace:
            if (ReplaceNeedsConfirmation(hooks)) {
                placing.replace_confirmation = true;
            } else {
                ReplacePlaylist(placing, hooks);
            }
            break;
        case MediaDetectedChoice::ConfirmReplace:
            placing.replace_confirmation = false;
            ReplacePlaylist(placing, hooks);
            break;
        case MediaDetectedChoice::Cancel: ClearDetected(placing); break;
        case MediaDetectedChoice::Back: placing.replace_confirmation = false; break;
    }
}
