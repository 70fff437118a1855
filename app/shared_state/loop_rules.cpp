/*
 * Each rule answers from its arguments and keeps nothing between calls. TakeTransportFrame also
 * writes the caller's seek timer, CloseNeedsPrompt may run the test it is handed, and
 * ClearPlaylistAction passes its work on whole.
 */
#include "app/shared_state/loop_rules.h"

#include <algorithm>
#include <cmath>

#include "playlist/clear_rows.h"

int TakeTransportFrame(double& seek_timer, int frame, int current) {
    if (frame < 0) return current;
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

bool HoldsClose(const CloseHoldFacts& f) {
    if (f.forced || f.review_folder || f.publishing || f.question_pending) return false;
    // An acceptance covers one exact count: after 3 rows are accepted, 3 pass but 4 or 2 ask
    // again. The starting -1 equals no positive count.
    const bool rows_new = f.rows > 0 && f.rows != f.acknowledged_rows;
    const bool drafts_new = f.drafts > 0 && f.drafts != f.acknowledged_drafts;
    return rows_new || drafts_new;
}

// An empty function counts as no change, since calling it would throw.
bool CloseNeedsPrompt(bool unsaved_changes, bool no_review_folder, const std::function<bool()>& content_changed) {
    return unsaved_changes && no_review_folder && content_changed && content_changed();
}

void ClearPlaylistAction() { ClearPlaylistAndCaches(); }

bool SameNonEmptyText(const std::string& text, const std::string& other, bool suppressed) {
    return !suppressed && !text.empty() && text == other;
}
