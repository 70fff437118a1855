#pragma once
// The online review's decision rights as the seats share them: the host of
// an online review sends its policy, a guest keeps the one it received and
// decides only while that policy allows it.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/shared_state/session/session_links.h"
#include "review/reports/decision_request.h"
#include "session/session_policy.h"

struct SessionState;

// This player hosts the online review: a relay session, the host token held,
// the link connected and live.
bool HostsOnlineReview(const SessionState& session);
// The notes of this player's shots go to the relay's web page: the same
// test as hosting the online review.
inline bool SendsReviewNotesToRelay(const SessionState& session) { return HostsOnlineReview(session); }
// A sync session is open here, hosted or joined.
bool InReviewSession(const SessionState& session);
// The current sync session's id ("Session" when the joined address named none).
const std::string& CurrentSessionId(const SessionState& session);

// The host's policy of the current session; a new session id starts afresh.
SessionPolicy& CurrentSessionPolicy(const SessionState& session);
// The host's memory of guests' requests already applied in this session.
DecisionRequestMemory& SessionDecisionRequests(const SessionState& session);
// The policy changed: a seat that arrives gets it again.
void MarkSessionPolicyDue(const SessionState& session);
// Sends the policy while this player hosts the online review.
void SendSessionPolicy(const SessionState& session);
// The first text of a new connection: the host marks the policy due and sends it.
void SendPolicyOnFirstMessage(const SessionState& session);
// A seat arrived: the host resends a policy that was made or changed.
void ReviewDecisionsSeatArrived(const SessionState& session);

// A guest of a relay session keeps the received policy of its session.
void ApplySessionPolicyMessage(const nlohmann::json& message, const SessionState& session);
// This guest may send decisions now.
bool LocalSeatMayDecide(const SessionState& session);

struct Participant;
// Whether the host of an online review lets the seat decide: 1 or 0; -1 when
// the question does not arise (this player does not host one, or the seat is
// this one).
int ParticipantDecisionRight(const SessionState& session, const Participant& seat);
