/*
 * Gathers session facts into the one record that the panels draw. BuildSessionPanelModel does the
 * assembly, taking its title from SessionTitle and the waiting hand from FirstWaitingHand;
 * SessionRouteOf works out a route separately, which callers can hand in through the facts. The
 * chat read marker belongs to the caller and is corrected in place, so it must be kept from one
 * call to the next.
 */
#include "session/session_summary.h"

std::string SessionTitle(const std::string& given, const std::string& stored, bool prefer_given) {
    if (prefer_given && !given.empty()) return given;
    if (!stored.empty()) return stored;
    return "Review session";
}

SessionRoute SessionRouteOf(bool hosts_locally, const std::vector<ReachEntry>& reach, bool joined_secure,
                            const std::string& joined_host) {
    // The front entry stands for the whole list, which works because BuildReachList puts the kinds
    // in order of preference.
    if (hosts_locally) return reach.empty() ? SessionRoute::ThisComputer : RouteOfAddressKind(reach.front().kind);
    if (joined_secure) return SessionRoute::Online;
    // These names must be caught here, as AddressKindOf takes text that isn't a dotted quad for
    // Public.
    if (joined_host == "localhost" || joined_host == "::1") return SessionRoute::ThisComputer;
    return RouteOfAddressKind(AddressKindOf(joined_host));
}

namespace {

// An unset local id matches nobody, so a seat with an empty id isn't taken for this one.
bool IsLocalSender(const std::string& local_sender_id, const std::string& sender_id) {
    return !local_sender_id.empty() && sender_id == local_sender_id;
}

}  // namespace

WaitingHand FirstWaitingHand(bool hosts, const std::vector<std::string>& raised_hand_queue,
                             const std::vector<Participant>& participants, const std::string& local_sender_id) {
    if (!hosts || raised_hand_queue.empty()) return {};
    // The queue drives the outer loop, so the order of raising decides and not the order of seats.
    // Ids whose seat has left or lowered its hand are passed over.
    for (const std::string& id : raised_hand_queue)
        for (const Participant& seat : participants)
            if (seat.sender_id == id && seat.hand_raised && !seat.is_driver &&
                !IsLocalSender(local_sender_id, seat.sender_id))
                return {seat.sender_id, seat.name};
    return {};
}

SessionSummary BuildSessionPanelModel(const SessionSummaryFacts& facts, std::size_t& chat_read,
                                      SessionRoute* route_out) {
    static const std::vector<Participant> kNobody;
    static const std::vector<std::string> kNoHands;
    const std::vector<Participant>& participants = facts.participants ? *facts.participants : kNobody;
    const std::vector<std::string>& hands = facts.raised_hand_queue ? *facts.raised_hand_queue : kNoHands;
    SessionSummary summary;
    summary.scale = facts.scale;
    summary.hosts = facts.hosts;
    // The host of a local session sees the name it gave; everyone else the session id.
    const bool listed = facts.listed_title != nullptr;
    // Without a listed title, or for a guest whose title didn't come from the host, the session id
    // is shown.
    summary.title = SessionTitle(listed ? *facts.listed_title : std::string(), facts.session_id,
                                 listed && (facts.hosts_locally || facts.title_from_host));
    summary.route = facts.route;
    if (route_out != nullptr) *route_out = facts.route;
    summary.subtitle = SessionSubtitle(facts.elapsed, facts.route, facts.stream_size);
    summary.banner = facts.banner;

    const Participant* pilot = nullptr;  // the last seat that claims it
    // Must hold one colour for each participant, in the same order, as the loop indexes both with
    // k.
    const std::vector<std::array<float, 4>> colours = TellableSeatColours(participants);
    for (std::size_t k = 0; k < participants.size(); ++k) {
        const Participant& seat = participants[k];
        summary.rows.push_back({seat.initials,
                                seat.name,
                                colours[k],
                                seat.is_driver,
                                seat.hand_raised,
                                IsLocalSender(facts.local_sender_id, seat.sender_id),
                                {}});
        if (seat.is_driver) pilot = &seat;
    }
    // Rows and participants share their index, so ids can be filled in afterwards.
    if (facts.hosts && !hands.empty())
        for (std::size_t k = 0; k < summary.rows.size(); ++k) summary.rows[k].sender_id = participants[k].sender_id;
    const bool local_pilot = pilot != nullptr && IsLocalSender(facts.local_sender_id, pilot->sender_id);
    summary.sync = SyncStateOf(facts.synced, local_pilot, pilot ? pilot->initials : std::string());
    summary.sync_tooltip = SyncTooltip(summary.sync.state, pilot ? pilot->name : std::string(), local_pilot);

    summary.muted = facts.muted;
    summary.hand_raised = facts.hand_raised;
    summary.chat_open = facts.chat_open;
    const std::size_t kept = facts.chat_senders.size();
    // The marker is also pulled back when fewer messages are kept than it had counted, so the loop
    // below stays within the list.
    if (facts.chat_open || chat_read > kept) chat_read = kept;
    // Own messages don't count, but those with no known sender do. With 5 kept, the marker at 3
    // and one of the last two sent from here, unread is 1.
    for (std::size_t k = chat_read; k < kept; ++k)
        if (facts.chat_senders[k] == nullptr || *facts.chat_senders[k] != facts.local_sender_id) ++summary.unread;
    summary.pending_hand = FirstWaitingHand(facts.hosts, hands, participants, facts.local_sender_id);
    return summary;
}
