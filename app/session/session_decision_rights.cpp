#include "app/session/session_decision_rights.h"

#include "app/session/session_messages.h"
#include "app/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "playlist/current_playlist_file.h"
#include "viewer/viewer_notice.h"

namespace {

std::string AllowedCountText(const SessionPolicy& policy) { return std::to_string(policy.AllowedCount()); }

}  // namespace

std::vector<DecisionSeat> DecisionSeatsOf(const SessionState& session) {
    std::vector<DecisionSeat> seats;
    seats.reserve(session.participants.size());
    for (const Participant& seat : session.participants)
        seats.push_back({seat.sender_id, seat.email, seat.name,
                         !session.local.sender_id.empty() && seat.sender_id == session.local.sender_id});
    return seats;
}

void AllowDecisionsForDeciderLink(const SessionState& session, const SessionStepHooks& hooks, const std::string& email,
                                  const std::function<void(const std::string& email)>& make_link,
                                  const std::function<void()>& remembered_changed) {
    if (!HostsOnlineReview(session)) return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    const DeciderEmailResult result = policy.AllowDeciderEmail(email);
    if (result == DeciderEmailResult::Unusable) return;
    if (result == DeciderEmailResult::Full) {
        WriteDebugLog("[Session] decisions: 64 e-mails allowed already, nobody added");
        return;
    }
    if (make_link) make_link(NormalizeEmailAddress(email));
    if (result != DeciderEmailResult::Added) return;
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session, hooks);
    if (AllowDecisionsForEmail(RoleMemory(), CurrentPlaylistFile(), email, true) && remembered_changed)
        remembered_changed();
    WriteDebugLog("[Session] decisions allowed for a Decider link (" + AllowedCountText(policy) + " allowed)");
}

void SetSeatDecisionAllowed(const SessionState& session, const SessionStepHooks& hooks, const std::string& sender_id,
                            const std::string& email, bool allow) {
    if (!HostsOnlineReview(session) || (!session.local.sender_id.empty() && sender_id == session.local.sender_id))
        return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    const std::string remembered = policy.KnownEmailOfSeat(sender_id);
    switch (policy.SetSeatDecision(sender_id, email, allow)) {
        case SeatDecisionResult::Changed: break;
        case SeatDecisionResult::Full:
            WriteDebugLog("[Session] decisions: 64 people allowed already, nobody added");
            return;
        case SeatDecisionResult::BadSeat:
            WriteDebugLog("[Session] decisions: this seat's id cannot be allowed");
            return;
        case SeatDecisionResult::Unchanged: return;
    }
    // Kept with the preferences, which the next save (at the latest when the player closes) writes.
    if (allow) AllowDecisionsForEmail(RoleMemory(), CurrentPlaylistFile(), email, true);
    else for (const std::string& address : {email, remembered}) WithdrawDecisionsForEmail(RoleMemory(), address);
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session, hooks);
    WriteDebugLog(std::string("[Session] decisions ") + (allow ? "allowed for" : "stopped for") + " a guest (" +
                  AllowedCountText(policy) + " allowed)");
}

void GiveBackRememberedDeciders(const SessionState& session, const SessionStepHooks& hooks) {
    if (RoleMemory().empty() || !HostsOnlineReview(session)) return;
    SessionPolicy& policy = CurrentSessionPolicy(session);
    const std::vector<std::string> added = GiveBackRememberedRights(
        policy, RoleMemory(), PlaylistDecisionKey(CurrentPlaylistFile()), DecisionSeatsOf(session));
    if (added.empty()) return;
    MarkSessionPolicyDue(session);
    SendSessionPolicy(session, hooks);
    ShowViewerNotice(GivenBackNotice(added));
    WriteDebugLog("[Session] decisions given back to a remembered guest (" + AllowedCountText(policy) + " allowed)");
}

std::string HostDecisionKeyRefusal(const SessionState& session) {
    if (!HostsOnlineReview(session)) return {};
    return DecisionsHeldNotice(CurrentSessionPolicy(session), DecisionSeatsOf(session));
}
