#pragma once
// Mirrors the host's notes to the relay while this player hosts an online
// review: each row's note (and its note-takers' notes) goes out as one
// "review_note" when it changed, at most four messages in 0.1 s and within
// the connection's byte budget; the rest waits for later frames. Main thread.
#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "review/notes/row_note_messages.h"

struct PlayerLoop;

struct ReviewNotePacing {
    double window_start = -1.0;
    int sent_in_window = 0;
    std::deque<std::pair<double, std::size_t>> sent;  // (time, bytes) of the last second
};

// Whether a message of `bytes` may go now; counts it when it may.
bool TakeReviewNoteTurn(ReviewNotePacing& pacing, double now, std::size_t bytes, std::size_t budget_per_second);

void SendReviewNotes(PlayerLoop& loop, double now);
