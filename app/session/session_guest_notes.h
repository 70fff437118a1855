#pragma once
// The host's side of an online review's note-takers: their notes placed on
// the playlist rows as guest notes (or kept aside until their shot is
// there), and the rounds in which a Finish Review waits for them. The
// message handlers read the texts and call these; main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "model/guest_note.h"

struct SessionState;
struct NoteTakerRecords;

// This session's records; new ones for a new session id.
NoteTakerRecords& SessionNoteTakers(const SessionState& session);

// A participant has this sender id and it is not this seat's.
bool IsOtherPresentSeat(const SessionState& session, const std::string& sender_id);
bool IsNoteTakerSeat(const SessionState& session, const std::string& sender_id);
// The note-takers still in the room, in arrival order; empty unless this
// player hosts the online review.
std::vector<std::string> PresentNoteTakerIds(const SessionState& session);

struct GuestNotePlacement {
    bool found = false;        // false: no row of the playlist is the note's shot
    std::string refusal_line;  // for the note-takers' log budget; empty when placed or unchanged
};
// Places the note on its shot's row (merging its revisions); a visible change
// marks the row unsaved and counts the note-taker as writing.
GuestNotePlacement PlaceGuestNote(const SessionState& session, const GuestNotes::Incoming& note);

// Keeps a note that names no shot yet: it is tried again whenever the
// playlist changes. The line to log under the note-takers' budget.
std::string KeepGuestNoteAside(const SessionState& session, GuestNotes::Incoming note);
// Every frame: the kept notes are tried again after a playlist change.
void RetryKeptAsideNotes(const SessionState& session);

// The host's "review_finish" to the room (0 ending, 1 resumed, 2 finished)
// with its log line; nothing unless this player hosts the online review.
void SendFinishReview(const SessionState& session, int32_t phase, int32_t round);

// The rounds of a Finish Review: asks the present note-takers to finish
// (false when there are none), goes back to the review, or ends it.
bool FinishReviewWaitForNoteTakers(const SessionState& session);
void FinishReviewResume(const SessionState& session);
void FinishReviewFinished(const SessionState& session);
// A note-taker's "done" for `round`: true when it marked one still waited for.
bool NoteTakerSaysDone(const SessionState& session, const std::string& sender_id, int32_t round);

struct StillWritingReport {
    std::string text;  // "Ann is still writing (shot.mov)." ...
    int32_t count = 0;
};
StillWritingReport ReviewFinishWritingText(const SessionState& session);
