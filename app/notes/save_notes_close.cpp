/*
 * Holds back a close that would lose notes and carries out the reviewer's answer.
 * KeepWindowForUnsavedNotes leaves a request in the shared prompt flow, and RunSaveNotesPrompt
 * picks it up the next time it draws. The player ends through state.quit with a wake of the main
 * loop, reached from Don't Save or from a save that wrote the file.
 */
#include "app/notes/save_notes_close.h"

#include <GLFW/glfw3.h>

#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "playlist/add_media_rows_hooks.h"
#include "app/shared_state/loop_rules.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/notes_fingerprint.h"
#include "review/notes/save_notes_prompt.h"
#include "ui/media_panel/media_dialogs.h"

namespace {

constexpr const char* kNotSavedStaysOpen =
    "The player stays open: the notes were not saved. Save the playlist, or close again and choose Don't Save.";

// The close follows the save only when the file was written; a cancelled
// file dialog or a failed write keeps the player open and says so.
void SaveThenClose(MainLoopState& state, const MediaDialogContext& dialogs) {
    // The first callback closes the player; the last one hears the outcome either way, so it
    // returns at once on success and speaks up only when nothing was saved.
    SavePlaylistNowOrChoose(
        dialogs,
        [&state] {
            WriteInfoLog("[Notes] close: the playlist is saved, closing");
            state.quit = true;
            RequestMainLoopWake(WakeReason::Other);
        },
        false,
        [](bool saved) {
            if (saved) return;
            WriteInfoLog("[Notes] close: the save did not happen, the player stays open");
            ShowPlaylistNotice(kNotSavedStaysOpen);
        });
}

}  // namespace

bool CloseWouldLoseNotes(const std::string& review_dir) {
    return CloseNeedsPrompt(PlaylistUnsavedChanges().dirty != 0, review_dir.empty(),
                            [] { return NotesChangedSinceBaseline(); });
}

void KeepWindowForUnsavedNotes(GLFWwindow* window) {
    // Without a window there is no close flag to clear, but the question is still asked.
    if (window != nullptr) {
        glfwSetWindowShouldClose(window, GLFW_FALSE);
        // A minimised window would leave the question out of sight.
        if (glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_TRUE) glfwRestoreWindow(window);
    }
    TheSaveNotesPrompt().open_request = true;
    WriteInfoLog("[Notes] close: notes or drawings are not saved, asking first");
}

void TickPlaylistFingerprint(double time) { UpdateNotesBaseline(time); }

void RunSaveNotesPrompt(MainLoopState& state, const MediaDialogContext& dialogs) {
    SaveNotesPromptFlow& flow = TheSaveNotesPrompt();
    flow.last = DrawSaveNotesPrompt(flow.open_request, state.ui_scale);
    // The request lasts for one draw; left set, it would ask for the question again on each frame.
    flow.open_request = false;
    switch (flow.last.answer) {
        case SaveNotesAnswer::kSave: SaveThenClose(state, dialogs); break;
        case SaveNotesAnswer::kDontSave:
            WriteInfoLog("[Notes] close: closing without saving the notes");
            state.quit = true;
            RequestMainLoopWake(WakeReason::Other);
            break;
        case SaveNotesAnswer::kCancel:
        case SaveNotesAnswer::kNotOpen: break;
    }
}
