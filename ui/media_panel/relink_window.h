#pragma once
// The "Relink missing media" window: a pure view over RelinkWindowModel and
// the per-frame controller that takes back finished searches, builds the
// model from the playlist and starts the searches the user asks for.
#include <cstdint>
#include <functional>
#include <string>

#include "model/playlist_item.h"
#include "playlist/relink_job.h"
#include "playlist/relink_window_model.h"
#include "ui/shell/dialog_service.h"

class PlaylistManager;

// Draws the window while `state.open`; changes only the state (open flag,
// prefill and the two texts) and reports the user's clicks.
RelinkWindowOutput DrawRelinkWindow(const RelinkWindowModel& model, RelinkWindowState& state);

// What the window keeps for the process besides its view state.
struct RelinkWindowController {
    RelinkWindowState state;
    // The playlist's missing-media notice count as last seen: a change means
    // a load met missing media, which opens the window by itself.
    int32_t last_seen_notice_count = 0;
};
RelinkWindowController& ProcessRelinkWindow();

// The menus' "Relink Missing Media..." items (enabled while the playlist's
// MissingMedia is not empty).
void OpenRelinkWindow();

struct RelinkMissingMediaHooks {
    float scale = 1.0f;
    int32_t current_row = -1;
    std::function<void(int32_t row)> load_row;  // LoadPlaylistItem, not forced
    std::function<void(const std::string& old_path, const PlaylistItem& row)> follow_version_board;
    std::function<void(int32_t row, const PlaylistItem& item)> queue_row_path_request;
    // Keeps the main loop drawing while a search runs (RequestAnimation).
    std::function<void(const char* reason)> mark_animating;
    // Opens the folder chooser off the render thread (StartDialogOffRenderThread).
    std::function<bool(const std::string& title, DialogWork work, DialogCompletion completion)> start_dialog;
};

// The native folder chooser "Relink missing media": at most one path.
DialogWork ChooseRelinkFolder();

// One frame of the window for the given playlist, window and job slot.
RelinkWindowOutput RunRelinkWindowFrame(PlaylistManager& playlist, RelinkWindowController& window,
                                        RelinkMediaUi::JobSlot& slot, const RelinkMissingMediaHooks& hooks);
// The main loop's per-frame call, for the process's playlist, window and slot.
RelinkWindowOutput DrawRelinkMissingMedia(const RelinkMissingMediaHooks& hooks);
