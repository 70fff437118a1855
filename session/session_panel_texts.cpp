/*
 * Turns plain session values into the wording, ids and choice lists of the session bar and its
 * modals, keeping no state between calls. SyncStateOf picks a state and SyncTooltip explains it,
 * so both need the same pilot flag. ValidInvitationRecipients filters its entries with
 * LooksLikeInviteAddress, and InviteRoutes either answers with the Online route or hands over to
 * DrawJoinRouteChoices. Display words and report words come from separate functions over the same
 * enums, so rewording one leaves the other alone. The blockers and several counts return an empty
 * string for nothing to show.
 */
#include "session/session_panel_texts.h"
#include "foundation/redaction.h"
#include "foundation/url_helpers.h"
#include "session/session_codes.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lowered(std::string text) {
    // A byte of a UTF-8 character can be negative as a plain char, and std::tolower is undefined
    // for negative values other than EOF, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty text counts as blank too, because find_first_not_of then finds nothing.
bool OnlyBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

const char* SessionRouteWord(SessionRoute route) {
    switch (route) {
        case SessionRoute::ThisComputer: return "this computer";
        case SessionRoute::Lan: return "LAN";
        case SessionRoute::Vpn: return "VPN";
        case SessionRoute::Online: return "online";
        case SessionRoute::Direct: return "direct";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. With no default in
    // the switch, a compiler can warn when a new route has no word.
    return "";
}

const char* SessionRouteReportWord(SessionRoute route) {
    switch (route) {
        case SessionRoute::ThisComputer: return "this_computer";
        case SessionRoute::Lan: return "lan";
        case SessionRoute::Vpn: return "vpn";
        case SessionRoute::Online: return "online";
        case SessionRoute::Direct: return "direct";
    }
    return "";
}

// Loopback and link-local addresses both read as this computer, and a kind without its own case,
// Public among them, becomes Direct. Online never comes from here, since an address kind alone
// does not tell it.
SessionRoute RouteOfAddressKind(AddressKind kind) {
    switch (kind) {
        case AddressKind::Loopback:
        case AddressKind::LinkLocal: return SessionRoute::ThisComputer;
        case AddressKind::Vpn: return SessionRoute::Vpn;
        case AddressKind::Lan: return SessionRoute::Lan;
        default: return SessionRoute::Direct;
    }
}

std::string SessionSubtitle(const std::string& elapsed, SessionRoute route, const std::string& stream_size) {
    std::string text = elapsed + " \u00b7 " + SessionRouteWord(route);
    if (!stream_size.empty()) text += " \u00b7 " + stream_size;
    return text;
}

// The order of the tests decides. A synced pilot is matched first, so a pilot is never told to
// follow their own initials. A synced guest gets Following and the padlock once the initials are
// known, and Waiting while they are empty.
SyncLook SyncStateOf(bool synced, bool local_is_pilot, const std::string& pilot_initials) {
    if (synced && local_is_pilot) return {SyncState::Leading, "You're in control", false};
    if (synced && !pilot_initials.empty()) return {SyncState::Following, "Following " + pilot_initials, true};
    if (synced) return {SyncState::Waiting, "Waiting for the pilot", false};
    // An unsynced pilot shares the Free state with an unsynced guest and differs only in the
    // label, which is why SyncTooltip takes local_is_pilot again.
    if (local_is_pilot) return {SyncState::Free, "Local Review \u2014 not broadcasting", false};
    return {SyncState::Free, "Free", false};
}

std::string SyncTooltip(SyncState state, const std::string& pilot_name, bool local_is_pilot) {
    switch (state) {
        case SyncState::Following:
            // Both arms of the choice must be std::string, so the fallback literal is wrapped. The
            // parentheses keep the choice from swallowing the rest of the sentence.
            return "Your playhead and picture follow " + (pilot_name.empty() ? std::string("the pilot") : pilot_name) +
                   ".\nLocal Review, in the session menu, lets you look around on your own.";
        case SyncState::Leading: return "You have control: everyone who follows sees what you do.";
        case SyncState::Waiting: return "Following the pilot as soon as one is known.";
        case SyncState::Free:
            return local_is_pilot
                       ? "Local Review: you have control, but nothing you do is sent. Everyone keeps the last picture "
                         "you sent.\nTurn off Local Review in the session menu to send them what you show then."
                       : "Local Review: nothing you do is sent and nothing that arrives is applied.\nTurn off Local "
                         "Review in the session menu to snap back to the pilot.";
    }
    return {};
}

const char* SyncStateReportWord(SyncState state) {
    switch (state) {
        case SyncState::Following: return "following";
        case SyncState::Leading: return "leading";
        case SyncState::Waiting: return "waiting";
        case SyncState::Free: return "free";
    }
    return "";
}

// Three buttons are common to everyone, then the role decides the tail: a host gets Invite and End
// Session, anyone else gets Leave. End Session and Leave therefore never appear together.
std::vector<SessionBarButton> SessionBarButtonOrder(bool hosts) {
    std::vector<SessionBarButton> order{SessionBarButton::Microphone, SessionBarButton::Chat, SessionBarButton::Hand};
    if (hosts) {
        order.push_back(SessionBarButton::Invite);
        order.push_back(SessionBarButton::EndSession);
    } else {
        order.push_back(SessionBarButton::Leave);
    }
    return order;
}

const char* SessionBarButtonId(SessionBarButton button) {
    switch (button) {
        case SessionBarButton::Microphone: return "mic";
        case SessionBarButton::Chat: return "chat";
        case SessionBarButton::Hand: return "hand";
        case SessionBarButton::Invite: return "invite";
        case SessionBarButton::EndSession: return "end_session";
        case SessionBarButton::Leave: return "leave";
    }
    return "";
}

const char* SessionBarButtonLabel(SessionBarButton button) {
    switch (button) {
        case SessionBarButton::Invite: return "Invite";
        case SessionBarButton::EndSession: return "End Session";
        case SessionBarButton::Leave: return "Leave";
        // The default takes in the microphone, chat and hand buttons, so a newly added button also
        // has an empty label until it gets a case here.
        default: return "";
    }
}

// Each button reads at most its own argument: muted for the microphone, unread for the chat,
// hand_raised for the hand. The chat tip gives the exact number, so 12 unread reads "Chat, 12
// unread" where BadgeCountText gives "9+".
std::string SessionBarButtonTip(SessionBarButton button, bool muted, bool hand_raised, int unread) {
    switch (button) {
        case SessionBarButton::Microphone:
            return muted ? "Microphone off: click to talk" : "Microphone on: click to mute";
        case SessionBarButton::Chat: return unread <= 0 ? "Chat" : "Chat, " + std::to_string(unread) + " unread";
        case SessionBarButton::Hand: return hand_raised ? "Lower your hand" : "Raise your hand";
        case SessionBarButton::Invite: return "Invite people to this session";
        case SessionBarButton::EndSession: return "End the session for everyone";
        case SessionBarButton::Leave: return "Leave the session";
    }
    return {};
}

std::string HandsUpText(int count) {
    if (count <= 0) return {};
    return std::to_string(count) + (count == 1 ? " hand up" : " hands up");
}

// Zero is still printed here, unlike in the neighbouring counts: 0 and -2 both give "0 in the
// room".
std::string PeopleInRoomText(int count) { return std::to_string(std::max(count, 0)) + " in the room"; }

std::string OverflowCountText(int count) { return count <= 0 ? std::string() : "+" + std::to_string(count); }

std::string BadgeCountText(int count) {
    if (count <= 0) return {};
    // Keeps the badge to two characters at most: 9 gives "9", 10 and above give "9+".
    return count >= 10 ? "9+" : std::to_string(count);
}

std::string MaskedPasswordText() { return "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"; }

const char* JoinPolicyLabel(JoinPolicy policy) {
    switch (policy) {
        case JoinPolicy::AnyoneWithLink: return "Anyone with the link";
        case JoinPolicy::LinkAndPassword: return "Link + password";
        case JoinPolicy::InvitedOnly: return "Invited people only";
    }
    return "";
}

const char* JoinPolicyId(JoinPolicy policy) {
    switch (policy) {
        case JoinPolicy::AnyoneWithLink: return "anyone";
        case JoinPolicy::LinkAndPassword: return "password";
        case JoinPolicy::InvitedOnly: return "invited";
    }
    return "";
}

// An empty result means nothing blocks the start. The password matters only under LinkAndPassword;
// InvitedOnly is blocked whatever the password holds.
std::string StartSessionBlocker(JoinPolicy policy, const std::string& password) {
    if (policy == JoinPolicy::LinkAndPassword && password.empty())
        return "Type or generate a password, or choose Anyone with the link.";
    if (policy == JoinPolicy::InvitedOnly) return "Invited people only is not available yet.";
    return {};
}

// Names one obstacle at a time, the link first, so with both fields blank the user is asked for
// the link. Only blankness is tested, not the form of the link.
std::string JoinSessionBlocker(const std::string& link, const std::string& name) {
    if (OnlyBlank(link)) return "Paste the link you were sent.";
    if (OnlyBlank(name)) return "Type your name.";
    return {};
}

bool LooksLikeInviteAddress(const std::string& entry) {
    if (entry.empty()) return false;
    // Refuses the space and the control bytes below it. Without the unsigned cast, UTF-8 bytes
    // could compare as negative and be refused as well.
    if (std::any_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x21; }))
        return false;
    const std::size_t at = entry.find('@');
    // Exactly one "@" is allowed, with at least one character before it.
    if (at == std::string::npos || at == 0 || entry.find('@', at + 1) != std::string::npos) return false;
    // Starting two past the "@" demands a character between it and the dot. With "@" at index 1
    // the search begins at index 3, so a dot at index 2 is not counted. A dot that ends the entry
    // fails the size test. A start beyond the end is harmless, as find then returns npos.
    for (std::size_t dot = entry.find('.', at + 2); dot != std::string::npos; dot = entry.find('.', dot + 1))
        if (dot + 1 < entry.size()) return true;
    return false;
}

std::vector<std::string> ValidInvitationRecipients(const std::string& text) {
    std::vector<std::string> kept;
    // The loop only filters and keeps the order, so splitting and dropping repeats rest on
    // SplitRecipientList.
    for (const std::string& entry : SplitRecipientList(text))
        if (LooksLikeInviteAddress(entry)) kept.push_back(entry);
    return kept;
}

const char* JoinRouteWord(JoinRouteKind kind) {
    switch (kind) {
        case JoinRouteKind::Online: return "online";
        case JoinRouteKind::StudioNetwork: return "lan";
        case JoinRouteKind::Vpn: return "vpn";
        case JoinRouteKind::PublicAddress: return "public";
        case JoinRouteKind::ThisComputer: return "this_computer";
    }
    return "";
}

std::vector<JoinRoute> DrawJoinRouteChoices(bool hosts_local_session, const std::vector<ReachEntry>& reach) {
    std::vector<JoinRoute> routes;
    if (!hosts_local_session) return routes;
    // One counter per numbered kind, started afresh on each call, so the numbers follow the order
    // of the reach entries.
    int lan = 0, vpn = 0, open = 0;
    for (const ReachEntry& entry : reach) {
        JoinRoute route;
        route.link = entry.link;
        // Points at the counter of the entry's kind and stays null for This computer, whose label
        // is never numbered.
        int* seen = nullptr;
        switch (entry.kind) {
            case AddressKind::Lan:
                route = {JoinRouteKind::StudioNetwork, "Studio network", entry.link,
                         "Same office network only. Nothing leaves the studio."};
                seen = &lan;
                break;
            case AddressKind::Vpn:
                route = {JoinRouteKind::Vpn, "VPN", entry.link, "For people on the studio VPN (Tailscale or other)."};
                seen = &vpn;
                break;
            case AddressKind::Public:
                route = {JoinRouteKind::PublicAddress, "Public address", entry.link,
                         "Reached from outside only if this address is: send it only if you accept the exposure."};
                seen = &open;
                break;
            default:
                route = {JoinRouteKind::ThisComputer, "This computer", entry.link,
                         "No network found: only this computer can join."};
                break;
        }
        // The count goes up before the test, so the first of a kind keeps its plain label. Lan,
        // Vpn, Lan gives "Studio network", "VPN", "Studio network 2".
        if (seen != nullptr && ++*seen > 1) route.label += " " + std::to_string(*seen);
        routes.push_back(std::move(route));
    }
    return routes;
}

std::vector<JoinRoute> InviteRoutes(bool hosts_local_session, const std::string& joined_address,
                                    const std::vector<ReachEntry>& reach) {
    const std::string lowered = Lowered(joined_address);
    const bool secure = IsRelaySessionUrl(lowered) || lowered.rfind("https://", 0) == 0;
    // A host skips this branch whatever joined_address holds. A guest on any other address falls
    // through to DrawJoinRouteChoices, which returns an empty list for a non-host.
    if (!hosts_local_session && secure)
        return {{JoinRouteKind::Online, "Online", "",
                 "Invite guests with the browser link of Online review (Copy link in its window)"}};
    return DrawJoinRouteChoices(hosts_local_session, reach);
}

// Compares lowered copies but stores the spelling as typed. The form of the address is not tested
// here; false means empty or already listed.
bool AddInviteTag(std::vector<std::string>& tags, const std::string& address) {
    if (address.empty()) return false;
    const std::string lowered = Lowered(address);
    for (const std::string& tag : tags)
        if (Lowered(tag) == lowered) return false;
    tags.push_back(address);
    return true;
}

std::string KeepUnredactedAddress(const std::string& edited, const std::string& stored) {
    // The match works only if the field was filled with the RedactSecrets form of this same stored
    // address. With nothing stored, the edited text is taken as it is.
    if (!stored.empty() && edited == RedactSecrets(stored)) return stored;
    return edited;
}
