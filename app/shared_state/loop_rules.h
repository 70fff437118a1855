#pragma once
// Small deciding rules of the main loop: the pilot's transport message, a
// held frame's release and a row re-probed as the other kind of media.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Following the pilot: a frame of 0 or more cancels the pending seek timer
// (set to -1) and is taken; otherwise the current frame stays.
int TakeTransportFrame(double& seek_timer, int frame, int current);

// While playing, a frame held on screen for a track is released once the
// viewer has a texture for it (at least 2 x 2) and the hold flag is off.
bool ReleaseHeldFrame(bool playing, int index, bool hold, bool texture_ready);

// A pending load goes ahead when it replaces the shown clip and no clip
// probe is pending (the replace waits for the probe its switch started), or
// when it appends.
bool PendingLoadReady(bool replace_chosen, bool append_chosen, bool probe_pending);

// The shown row was probed again as the other kind (movie or pictures): with
// the rule on, the flags differ and the path is the same, so the track must
// be opened again as the new kind. Paths compare exactly.
bool SameClipKindFlipped(bool on, bool old_is_video, const std::string& old_path, bool new_is_video,
                         const std::string& new_path);

// A close asks first only when the playlist has unsaved changes, no review
// folder is open (that one is published at close instead) and the content
// test finds the playlist's content changed since it was last saved; the
// test runs only when the first two hold.
bool CloseNeedsPrompt(bool unsaved_changes, bool no_review_folder, const std::function<bool()>& content_changed);

// What the close guard weighs when the window is asked to close.
struct CloseHoldFacts {
    bool forced = false;                           // a signal or the "quit" command: never held
    bool review_folder = false;                    // launched on a review folder, which publishes at close itself
    bool publishing = false;                       // a publish (or the tracker's connection) is busy
    bool question_pending = false;                 // a close is already held and its question is up
    int32_t rows = 0, acknowledged_rows = -1;      // rows still to publish, and the count already accepted
    int32_t drafts = 0, acknowledged_drafts = -1;  // undecided dictated drafts, likewise
};

// Whether the close waits for the "publish first?" question: only for work
// the user has not already accepted leaving, and never twice: a second close
// while the question is up goes through, so a question that cannot show
// never traps the window.
bool HoldsClose(const CloseHoldFacts& facts);

// What every "Clear Playlist" runs (the File menu, the media panel's menus,
// the viewer's menu and the questions that confirm it): the rows go, and with
// them what the caches and tracks hold of them.
void ClearPlaylistAction();

// True when not suppressed, `text` is not empty and equals `other`.
bool SameNonEmptyText(const std::string& text, const std::string& other, bool suppressed);
