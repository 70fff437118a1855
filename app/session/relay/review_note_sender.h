#pragma once
// Mirrors the host's notes to the relay while this player hosts an online
// review: each row's note (and its note-takers' notes) goes out as one
// "review_note" when the row is marked changed, within the byte budget the
// host shares with its decision states and playlist pictures; the rest waits,
// in order, for the moment the budget has room. Main thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "review/notes/note_relay_sync.h"

struct MainLoopState;
struct SessionState;

struct SessionSendBudget;

// Sends the waiting notes in order while the budget's byte window takes
// them; at the first refusal the rest wait. Answers when the first waiting
// note fits (-1 when none waits).
// `send` answers whether the text went; one that did not is forgotten as
// sent (`ForgetSentNote`) so that a later pass offers it again.
double SendQueuedNotes(ReviewNoteSync& sync, SessionSendBudget& budget, double now,
                       const std::function<bool(const std::string&)>& send);

void SendReviewNotes(SessionState& session, double now);

// The pilot's catch-up of a newcomer: hands the note sync the frames of the
// current row (and of track B's clip while comparing) that hold drawings;
// the next pass sends their drawings again. Only while this player hosts the
// online review and its seat drives in step.
void PublishDrawnFrames(const SessionState& session, const MainLoopState& state);
