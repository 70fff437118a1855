#pragma once
// Placing a pending drop once per tick: on track B, after the current row,
// straight into an empty playlist, or, when the playlist already has rows,
// through the "Media Detected" question. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playlist/pending_drop.h"
#include "ui/media_panel/drop_questions.h"

// The files waiting for the user's answer to "Media Detected".
struct DropPlacingState {
    std::vector<std::string> detected_media_paths;
    std::vector<std::string> detected_playlist_paths;
    bool media_detected_request = false;
    bool replace_confirmation = false;
};

// The services of other areas the placing calls. Empty members do nothing
// (and answer 0, -1 or false).
struct PendingDropPlacingHooks {
    std::function<int32_t()> row_count;
    std::function<int32_t()> current_row;  // the player's current row; -1 none
    std::function<void(const std::string& path)> load_track_b_from_path;
    std::function<void(const std::string& path)> add_media;  // AddMediaToPlaylist
    std::function<void(const std::string& path, bool append)> open_playlist_file;
    std::function<void()> clear_playlist_and_caches;
    // True when a row holds notes, drawings or a decision that "Replace" would lose.
    std::function<bool()> rows_hold_review_work;
    // Runs `moves` under the playlist manager's mutex and then the in-flight
    // frame-request set's mutex, releasing both after it.
    std::function<void(const std::function<void()>& moves)> with_row_move_locks;
    std::function<void()> drop_active_item;
    std::function<void(int32_t from, int32_t to)> move_row;  // PlaylistManager::Move
    std::function<void(int32_t row)> queue_row_thumbnail;    // QueueRowPathRequest
    std::function<void(int32_t row)> load_playlist_item;     // LoadPlaylistItem(row, 0)
};

// Once per tick, after the automation commands and the drop questions:
// nothing happens unless a drop is pending.
void ApplyPendingDrop(PendingDropLists& pending, DropPlacingState& placing, const PendingDropPlacingHooks& hooks);

// The model of the "Media Detected" question from the placing state.
MediaDetectedModel BuildMediaDetectedModel(const DropPlacingState& placing, bool unsupported_notice_waiting,
                                           float scale, const PendingDropPlacingHooks& hooks);
// Carries out what the user pressed: add, replace (or ask first), cancel, back.
void CarryOutMediaDetectedOutput(const MediaDetectedOutput& output, DropPlacingState& placing,
                                 const PendingDropPlacingHooks& hooks);
