#pragma once
// Decisions in a review session: a hosting seat sends each changed decision,
// a seat that does not host applies the host's states.
#include <nlohmann/json_fwd.hpp>

struct SessionState;
class PlaylistManager;

// Lets the decision setters reach the session of this loop.
void ConnectDecisionSharing(SessionState& session);

#include <cstddef>
#include <cstdint>

// A received "review_decision": the host of an online review applies a
// request of a guest the policy allows and answers with the shot's state; a
// seat that does not host applies the host's state and settles its request.
void ApplyReviewDecisionMessage(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                                PlaylistManager* playlist);

// Each turn while hosting an online review: the states that did not fit
// their burst go out, 4 per 0.099 s.
void PumpDecisionStates(const SessionState& session, PlaylistManager* playlist);
// The host's queue of rows whose state is to be sent (a seat's arrival adds
// every decided row).
class OrderedRowTexts;

// Each frame: a guest's requests that wait for the host's answer are sent
// again after 5 and 10 seconds and given up after 15; all are dropped once
// this seat is no longer a guest of a relay session.
void FlushQueuedDecisions(const SessionState& session, double now);

// The guest's decisions queued for sending (FlushQueuedDecisions empties it),
// and how many were given up without the host's answer.
uint64_t QueuedDecisionCount();
uint64_t UndeliveredDecisionCount();
