/*
 * Small decisions of the loop, taken from their arguments alone, and the action that clears the
 * playlist.
 */
#include "app/loop/loop_rules.h"

#include "playlist/clear_rows.h"

int TakeTransportFrame(double& seek_timer, int frame, int current) {
    if (frame < 0) return current;
    // Taking a frame also resets the seek timer; a negative frame leaves both the timer and the
    // current frame as they were.
    seek_timer = -1.0;
    return frame;
}

bool ReleaseHeldFrame(bool playing, int index, bool hold, bool texture_ready) {
    return playing && texture_ready && index >= 0 && !hold;
}

bool PendingLoadReady(bool replace_chosen, bool append_chosen, bool probe_pending) {
    return (replace_chosen && !probe_pending) || append_chosen;
}

bool SameClipKindFlipped(bool on, bool old_is_video, const std::string& old_path, bool new_is_video,
                         const std::string& new_path) {
    return on && old_is_video != new_is_video && old_path == new_path;
}

bool CloseNeedsPrompt(bool unsaved_changes, bool no_review_folder, const std::function<bool()>& content_changed) {
    // The content check runs last, only when both flags hold; an empty callback means no prompt.
    return unsaved_changes && no_review_folder && content_changed && content_changed();
}

void ClearPlaylistAction() { ClearPlaylistAndCaches(); }
