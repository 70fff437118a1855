/*
 * Turns a Delete or Backspace press into a removal or a question, and draws the question until it
 * is answered. The key handler passes the press to ApplyPlaylistDeleteKey and stores a count of
 * two or more in the flow; RunDeleteShotsConfirm takes that count and calls the caller's deletion
 * on a yes.
 */
#include "ui/media_panel/delete_shots_confirm.h"

#include <imgui.h>

#include "playlist/playlist_manager.h"
#include "playlist/row_menu_model.h"
#include "playlist/row_picks.h"

namespace {

bool DeleteKeyPressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete), true) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), true);
}

// Focus counts anywhere in the window's tree, from its root down; hover counts for the current
// window and its children.
bool PanelHasAttention() {
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) ||
           ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
}

}  // namespace

ConfirmState DrawDeleteShotsConfirm(bool owed, int32_t shots, float scale) {
    return DrawConfirmModal("Delete shots?", owed, DeleteShotsQuestion(shots), DeleteShotsButtonText(shots), scale);
}

ConfirmState RunDeleteShotsConfirm(DeleteShotsConfirmFlow& flow, float scale,
                                   const std::function<void()>& delete_picked_rows) {
    // Taking the request zeroes it, so an answered modal is not opened again by the same key
    // press.
    if (flow.requested > 0) {
        flow.shown = flow.requested;
        flow.requested = 0;
    }
    flow.last = DrawDeleteShotsConfirm(flow.shown > 0, flow.shown, scale);
    if (flow.last.confirmed && delete_picked_rows) delete_picked_rows();
    if (flow.last.answered) flow.shown = 0;
    return flow.last;
}

bool HandlePlaylistDeleteKey(bool text_input_active, bool curves_editor_had_keyboard, DeleteShotsConfirmFlow& flow) {
    return HandlePlaylistDeleteKey(text_input_active, curves_editor_had_keyboard, flow, Playlist(), PlaylistPickState(),
                                   CurrentDeleteRowsHooks());
}

bool HandlePlaylistDeleteKey(bool text_input_active, bool curves_editor_had_keyboard, DeleteShotsConfirmFlow& flow,
                             PlaylistManager& playlist, RowPickState& picks, const DeleteRowsHooks& hooks) {
    // Backspace in a search field or a note edits text, never rows.
    if (text_input_active || curves_editor_had_keyboard) return false;
    if (!PanelHasAttention() || !DeleteKeyPressed()) return false;
    const int32_t to_confirm = ApplyPlaylistDeleteKey(playlist, picks, hooks);
    // Below 2 there is nothing to ask, yet the key still counts as handled.
    if (to_confirm >= 2) flow.requested = to_confirm;
    return true;
}
