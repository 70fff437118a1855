#pragma once
// Setting a row's decision, sharing it, and the review_decision message a
// host sends for one row; with the queue of a guest's decisions that wait for
// the host's answer. Until this player joins online reviews as a guest or a
// host, sharing only makes the decision this seat's own.
#include <cstdint>
#include <string>
#include <vector>

class PlaylistManager;

// Sets the row's decision (0..2). Clears the row's tracker status text; false
// when the row and the text were left as they were, or the row or status is
// out of range. A change marks the playlist changed and is shared.
bool SetRowDecision(PlaylistManager& playlist, int32_t row, int32_t status);

// After a local change: the decision becomes this seat's (the decided-by
// stamp is cleared).
void ShareRowDecision(PlaylistManager& playlist, int32_t row);

// One row's decision as a host sends it.
struct ReviewDecisionState {
    std::string session_id;
    std::string sender_id;
    double timestamp = 0.0;
    int32_t playlist_idx = -1;
    std::string item_id;
    int32_t status = 0;
    std::string decided_by_id;
    std::string decided_by_name;
    std::string request_id;
    double decided_at = 0.0;
};

// The compact JSON of a "review_decision" message, or the empty text when the
// state cannot be sent (no playlist index, status outside 0..2, decider id
// empty or over 128 bytes, text over 4096 bytes).
std::string WriteReviewDecisionState(const ReviewDecisionState& state);

// A guest's decision waiting for the host's answer.
struct QueuedDecision {
    std::string request_id;
    std::string item_id;
    std::string message;
    int32_t status = 0;
    int32_t tries = 0;
    double due = 0.0;  // seconds on the main loop's clock
};

struct GivenUpDecision {
    std::string item_id;
    int32_t status = 0;
};

struct DueDecisions {
    std::vector<std::string> messages;  // to send now, in queue order
    std::vector<GivenUpDecision> given_up;
    double next_due = -1.0;  // -1: the queue is empty
};

// Sends a decision at once, again after 5 and 10 seconds, and gives it up
// 15 seconds after the first send.
DueDecisions TakeDueDecisions(std::vector<QueuedDecision>& queue, double now);

// "Not delivered to the host: " + item id + ", " + the status label.
std::string NotDeliveredNotice(const GivenUpDecision& decision);
