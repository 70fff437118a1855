#pragma once
// The Delete and Backspace keys over the media panel or the Essential shots
// list, and the "Delete shots?" confirmation asked before two picked rows or
// more are removed (the files stay on disk).
#include <cstdint>

#include "playlist/delete_rows.h"
#include "ui/media_panel/playlist_row_menu.h"

class PlaylistManager;
class RowPickState;

// The "Delete shots?" modal, open while `owed`, centred on first show.
ConfirmState DrawDeleteShotsConfirm(bool owed, int32_t shots, float scale);

// The confirmation between the request (Delete key or row menu) and the
// modal step that shows it.
struct DeleteShotsConfirmFlow {
    int32_t requested = 0;  // rows to delete, 2 or more; taken by the next step
    int32_t shown = 0;      // the count the modal asks about, until answered
    ConfirmState last;      // this frame's result, for the layout trace
};

// The per-frame modal step: a request opens the modal; a confirmation
// deletes the picked rows as they are at that moment (`delete_picked_rows`,
// may be empty).
ConfirmState RunDeleteShotsConfirm(DeleteShotsConfirmFlow& flow, float scale,
                                   const std::function<void()>& delete_picked_rows);

// Called once a frame inside the panel's window. Nothing while a text field
// takes keyboard input or the curves editor had the keyboard this frame or
// the last; otherwise Delete or Backspace (repeats count) over the focused or
// hovered panel removes the picked rows, asks first for two or more, or
// removes the current row. True when the key acted.
bool HandlePlaylistDeleteKey(bool text_input_active, bool curves_editor_had_keyboard, DeleteShotsConfirmFlow& flow);
bool HandlePlaylistDeleteKey(bool text_input_active, bool curves_editor_had_keyboard, DeleteShotsConfirmFlow& flow,
                             PlaylistManager& playlist, RowPickState& picks, const DeleteRowsHooks& hooks);
