/*
 * Changes who may decide in a hosted online review and keeps three places in line: the session's
 * policy, the participants who receive it, and the role memory that outlasts the seat. The
 * functions that change rights follow one path: check that this seat may do it, change the policy,
 * stop if nothing changed, then mark the policy due and send it. The role memory is read back by
 * GiveBackRememberedDeciders, which restores rights to people it recognises among the seats.
 */
#include "app/session/session_decision_rights.h"

#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "playlist/current_playlist_file.h"
#include "settings/session_config.h"
#include "viewer/viewer_notice.h"

namespace {

std::string AllowedCountText(const SessionPolicy& policy) { return std::to_string(policy.AllowedCount()); }

}  // namespace

std::vector<DecisionSeat> DecisionSeatsOf(const SessionState& session) {
    std::vector<DecisionSeat> seats;
    seats.reserve(session.participants.size());
    // The last member marks the local seat. The test for an empty id keeps a participant without
    // an id from matching a local seat that has none yet.
    for (const Participant& seat : session.participants)
        seats.push_back({seat.sender_id, seat.email, seat.name,
                         !session.local.sender_id.empty() && seat.sender_id == session.local.sender_id});
    return seats;
}

void AllowDecisionsForDeciderLink(const SessionState& session, const std::string& email,
                                  const std::function<void(const std::string& email)>& make_link,
                                  const std::function<void()>& remembered_changed) {
    if (!HostsOnlineReview(session)) return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    const DeciderEmailResult result = policy.AllowDeciderEmail(email);
    if (result == DeciderEmailResult::Unusable) return;
    if (result == DeciderEmailResult::Full) {
        WriteInfoLog("[Session] decisions: 64 e-mails allowed already, nobody added");
        return;
    }
    // The link is made for an address that was already allowed too; only a newly added one goes on
    // to change the memory and send the policy.
    if (make_link) make_link(NormalizeEmailAddress(email));
    if (result != DeciderEmailResult::Added) return;
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session);
    // The memory is updated first, whether or not a callback was given; the callback runs only
    // when that changed something.
    if (AllowDecisionsForEmail(RoleMemory(), CurrentPlaylistFile(), email, true) && remembered_changed)
        remembered_changed();
    WriteInfoLog("[Session] decisions allowed for a Decider link (" + AllowedCountText(policy) + " allowed)");
}

void SetParticipantDecisionAllowed(const SessionState& session, const Participant& seat, bool allow) {
    // A negative right means that this seat's right cannot be set here.
    if (ParticipantDecisionRight(session, seat) < 0) return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    // Read before SetSeatDecision changes the policy. It may differ from the seat's present
    // e-mail, and a withdrawal has to cover both addresses.
    const std::string remembered = policy.KnownEmailOfSeat(seat.sender_id);
    // Only `Changed` goes on; the other results leave without sending or saving.
    switch (policy.SetSeatDecision(seat.sender_id, seat.email, allow)) {
        case SeatDecisionResult::Changed: break;
        case SeatDecisionResult::Full:
            WriteInfoLog("[Session] decisions: 64 people allowed already, nobody added");
            return;
        case SeatDecisionResult::BadSeat:
            WriteWarningLog("[Session] decisions: this seat's id cannot be allowed");
            return;
        case SeatDecisionResult::Unchanged: return;
    }
    bool remembered_changed = false;
    // Allowing is remembered for the current playlist file, while withdrawing names only the
    // address. In the loop the call stands before the `||`, so the second address is withdrawn
    // even when the first already changed the memory.
    if (allow) remembered_changed = AllowDecisionsForEmail(RoleMemory(), CurrentPlaylistFile(), seat.email, true);
    else
        for (const std::string& address : {seat.email, remembered})
            remembered_changed = WithdrawDecisionsForEmail(RoleMemory(), address) || remembered_changed;
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session);
    if (remembered_changed) SaveSessionConfigNow();
    WriteInfoLog(std::string("[Session] decisions ") + (allow ? "allowed for" : "stopped for") + " a guest (" +
                 AllowedCountText(policy) + " allowed)");
}

void WithdrawDeciderEmail(const SessionState& session, const std::string& email,
                          const std::function<void()>& remembered_changed) {
    if (!HostsOnlineReview(session) || NormalizeEmailAddress(email).empty()) return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    // An empty seat id makes this a change by e-mail alone, with no participant needed. An address
    // that was not allowed ends here.
    if (policy.SetSeatDecision("", email, false) != SeatDecisionResult::Changed) return;
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session);
    if (WithdrawDecisionsForEmail(RoleMemory(), email) && remembered_changed) remembered_changed();
    WriteInfoLog("[Session] decisions withdrawn for an e-mail (" + AllowedCountText(policy) + " allowed)");
}

void GiveBackRememberedDeciders(const SessionState& session) {
    if (RoleMemory().empty() || !HostsOnlineReview(session)) return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    // The playlist's key limits what is given back to the rights remembered for the current file.
    const std::vector<std::string> added = GiveBackRememberedRights(
        policy, RoleMemory(), PlaylistDecisionKey(CurrentPlaylistFile()), DecisionSeatsOf(session));
    // With nobody added there is no policy to send and no notice to show.
    if (added.empty()) return;
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session);
    ShowViewerNotice(GivenBackNotice(added));
    WriteInfoLog("[Session] decisions given back to a remembered guest (" + AllowedCountText(policy) + " allowed)");
}

std::string HostDecisionKeyRefusal(const SessionState& session) {
    // A player who does not host the review gets an empty text.
    if (!HostsOnlineReview(session)) return {};
    return DecisionsHeldNotice(CurrentSessionPolicy(session), DecisionSeatsOf(session));
}
