/*
 * Keeps two separate records of decision rights, one for a host and one for a guest, each tagged
 * with the session id it was made under. The host's record is replaced once that id no longer
 * matches, while the guest's is only compared, so a policy received under another id grants
 * nothing. The host token picks the side: sending needs one, and storing or consulting a received
 * policy needs none.
 */
#include "app/shared_state/session/session_policy_sharing.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_state.h"
#include "platform/main_thread.h"
#include "session/session_codes.h"
#include "session/sync_client.h"
#include "session/session_clock.h"

namespace {

struct HostPolicyRecord {
    std::string session_id;
    SessionPolicy policy;
    bool resend = false;  // set by every change and by a connection's first text
    DecisionRequestMemory requests;
};

struct ReceivedPolicy {
    std::string session_id;
    SessionPolicy policy;
    std::string invite_email;
};

HostPolicyRecord& HostPolicy() {
    static HostPolicyRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

ReceivedPolicy& GuestPolicy() {
    static ReceivedPolicy record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

}  // namespace

bool InReviewSession(const SessionState& session) { return session.session_active; }

const std::string& CurrentSessionId(const SessionState& session) { return session.local.session_id; }

bool HostsOnlineReview(const SessionState& session) {
    const SyncClient* client = CurrentSessionClient();
    return SessionThroughRelay(session) && !session.local.host_token.empty() && client != nullptr &&
           client->IsConnected() && session.opening_presence_sent;
}

SessionPolicy& CurrentSessionPolicy(const SessionState& session) {
    HostPolicyRecord& record = HostPolicy();
    // Replacing the whole record also drops the resend mark and the remembered requests, so
    // nothing carries over from one session id to the next. A reference returned earlier stays
    // valid, but from then on it shows the new session's policy.
    if (record.session_id != session.local.session_id) record = {session.local.session_id, SessionPolicy{}, false, {}};
    return record.policy;
}

DecisionRequestMemory& SessionDecisionRequests(const SessionState& session) {
    // Called for its side effect: the record is reset first if the session changed, so the
    // requests returned belong to the current one.
    CurrentSessionPolicy(session);
    return HostPolicy().requests;
}

void MarkSessionPolicyDue(const SessionState& session) {
    CurrentSessionPolicy(session);
    // Set after the call above, because a reset for a new session id would clear the mark.
    HostPolicy().resend = true;
}

void SendSessionPolicy(const SessionState& session) {
    if (!HostsOnlineReview(session)) return;
    const double now = CurrentSessionClock().InterfaceSeconds();
    // A failed send waits for the next trigger.
    SendToRoom(session, MakeSessionPolicyMessage(session.local.session_id, session.local.sender_id, now,
                                                 CurrentSessionPolicy(session)));
}

void SendPolicyOnFirstMessage(const SessionState& session) {
    if (!HostsOnlineReview(session)) return;
    CurrentSessionPolicy(session);
    HostPolicy().resend = true;
    SendSessionPolicy(session);
}

void ReviewDecisionsSeatArrived(const SessionState& session) {
    CurrentSessionPolicy(session);
    // Sending does not clear the mark, so each later arrival triggers the policy again until a new
    // session id resets the record.
    if (HostPolicy().resend) SendSessionPolicy(session);
}

void ApplySessionPolicyMessage(const nlohmann::json& message, const SessionState& session) {
    if (!SessionThroughRelay(session) || !session.local.host_token.empty()) return;
    ReceivedPolicy& received = GuestPolicy();
    received.policy = ReadSessionPolicyReview(message);
    received.session_id = session.local.session_id;
    // The e-mail comes from the token in the joined link, not from `local.email`, so a change of
    // the local identity does not alter what the policy is tested against.
    received.invite_email = EmailFromTokenClaims(LinkTokenParam(CurrentSessionLinks().joined_url));
}

bool LocalSeatMayDecide(const SessionState& session) {
    if (!SessionThroughRelay(session) || !session.local.host_token.empty()) return false;
    const ReceivedPolicy& received = GuestPolicy();
    return received.session_id == session.local.session_id &&
           received.policy.MayDecide(session.local.sender_id, received.invite_email);
}

int ParticipantDecisionRight(const SessionState& session, const Participant& seat) {
    if (!SessionThroughRelay(session) || session.local.host_token.empty()) return -1;
    // The empty test matters: without it, a seat with no id would be taken for this one while the
    // local id is still empty.
    if (!session.local.sender_id.empty() && seat.sender_id == session.local.sender_id) return -1;
    return CurrentSessionPolicy(session).MayDecideSeat(seat.sender_id, seat.email) ? 1 : 0;
}
