#pragma once
// Mirrors the host's notes to the relay while this player hosts an online
// review: each row's note (and its note-takers' notes) goes out as one
// "review_note" when it changed, within the byte budget the host shares with
// its decision states and playlist pictures; the rest waits, in order, for
// the moment the budget has room. Main thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "review/notes/row_note_messages.h"

struct PlayerLoop;

struct SessionSendBudget;

// Sends the waiting notes in order while the budget's byte window takes
// them; at the first refusal the rest wait. Answers when the first waiting
// note fits (-1 when none waits).
double SendQueuedNotes(std::deque<std::string>& queue, SessionSendBudget& budget, double now,
                       const std::function<void(const std::string&)>& send);

void SyncSessionNotesToRelay(PlayerLoop& loop, double now);
