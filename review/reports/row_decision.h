#pragma once
// Setting a row's decision, sharing it, and the review_decision message a
// host sends for one row; with the queue of a guest's decisions that wait for
// the host's answer. A host sends every changed decision to its session at
// once; a seat that follows applies the host's states. Guests do not decide
// yet: their changes stay their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class PlaylistManager;

// Sets the row's decision (0..2). Clears the row's tracker status text; false
// when the row and the text were left as they were, or the row or status is
// out of range. A change marks the playlist changed and is shared.
bool SetRowDecision(PlaylistManager& playlist, int32_t row, int32_t status);

// The bulk form for a selection of rows; true when any row changed.
bool SetDecisionForRows(PlaylistManager& playlist, const std::vector<int32_t>& rows, int32_t status);

// After a local change: the decision becomes this seat's (the decided-by
// stamp is cleared); a host sends its state, a guest allowed to decide asks
// the host.
void ShareRowDecision(PlaylistManager& playlist, int32_t row);

// This seat as a session host, while it hosts one.
struct DecisionHostSeat {
    std::string session_id;
    std::string sender_id;
    std::string name;
    double timestamp = 0.0;  // the session envelope's clock, seconds
};

// How decisions reach the session; set by the session step, empty outside one.
struct DecisionSharingHooks {
    std::function<std::optional<DecisionHostSeat>()> host_seat;  // nothing unless this seat hosts
    std::function<bool(const std::string& text)> send;           // false when the link refused it
    std::function<double()> wall_clock_ms;                       // the system clock, ms since 1970; set with send
    // A seat that does not host asks the host to decide the shot (its
    // position among rows with media and its file name); false when this seat
    // may not decide, and the change stays its own.
    std::function<bool(int32_t status, int32_t playlist_idx, const std::string& item_id)> guest_request;
};
void SetDecisionSharingHooks(DecisionSharingHooks hooks);

// The host sends row's decision state; true also when there is nothing to send.
bool SendDecisionState(PlaylistManager& playlist, int32_t row, const std::string& request_id);

// A host's "review_decision" state applied to the row it names (playlist
// index among rows with media, checked against the item id); false when the
// message is not a host's state or names no such row.
bool ApplyHostStateToRow(PlaylistManager& playlist, const nlohmann::json& message);

// The host applies a guest's decision: the status with the guest's stamp;
// true when the status changed (the playlist is then marked changed).
bool ApplyGuestDecisionToRow(PlaylistManager& playlist, int32_t row, int32_t status, const std::string& sender_id,
                             const std::string& name, double decided_at_ms);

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
std::string MakeDecisionStateMessage(const ReviewDecisionState& state);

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
// "Not applied by the host: " + item id + " stays " + the host's status label.
std::string NotAppliedNotice(const std::string& item_id, int32_t status);
