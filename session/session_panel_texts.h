#pragma once
// The small texts and choices of the session bar, its dropdown and the
// session modals: how guests reach the room, whether this seat follows,
// button tips, counts, and what still blocks Start or Join.
#include <cstdint>
#include <string>
#include <vector>

#include "session/session_reach.h"

enum class SessionRoute : int32_t { ThisComputer = 0, Lan = 1, Vpn = 2, Online = 3, Direct = 4 };

const char* SessionRouteWord(SessionRoute route);        // "this computer", "LAN", …
const char* SessionRouteReportWord(SessionRoute route);  // "this_computer", "lan", …
SessionRoute RouteOfAddressKind(AddressKind kind);
// "00:12:04 · online", plus " · 1080p" while streaming.
std::string SessionSubtitle(const std::string& elapsed, SessionRoute route, const std::string& stream_size);

enum class SyncState : uint32_t { Following = 0, Leading = 1, Waiting = 2, Free = 3 };
struct SyncLook {
    SyncState state = SyncState::Free;
    std::string label;
    bool padlock = false;
};
SyncLook SyncStateOf(bool synced, bool local_is_pilot, const std::string& pilot_initials);
std::string SyncTooltip(SyncState state, const std::string& pilot_name, bool local_is_pilot);
const char* SyncStateReportWord(SyncState state);

enum class SessionBarButton : int32_t { Microphone = 0, Chat = 1, Hand = 2, Invite = 3, EndSession = 4, Leave = 5 };
std::vector<SessionBarButton> SessionBarButtonOrder(bool hosts);
const char* SessionBarButtonId(SessionBarButton button);     // "mic", "chat", …
const char* SessionBarButtonLabel(SessionBarButton button);  // empty for icon buttons
std::string SessionBarButtonTip(SessionBarButton button, bool muted, bool hand_raised, int unread);

std::string HandsUpText(int count);
std::string PeopleInRoomText(int count);
std::string OverflowCountText(int count);
// A password as the session windows show it: ten bullets, whatever its length.
std::string MaskedPasswordText();
std::string BadgeCountText(int count);

// Who can join a new session.
enum class JoinPolicy : int32_t { AnyoneWithLink = 0, LinkAndPassword = 1, InvitedOnly = 2 };
const char* JoinPolicyLabel(JoinPolicy policy);
const char* JoinPolicyId(JoinPolicy policy);
std::string StartSessionBlocker(JoinPolicy policy, const std::string& password);
std::string JoinSessionBlocker(const std::string& link, const std::string& name);

// An e-mail address as the invite field takes it.
bool LooksLikeInviteAddress(const std::string& entry);
// Appends unless empty or already listed (ASCII case ignored).
bool AddInviteTag(std::vector<std::string>& tags, const std::string& address);

// The usable addresses of a recipients text, split at blanks, control bytes,
// "," and ";", each kept once (ASCII case ignored; the first spelling stays).
std::vector<std::string> ValidInvitationRecipients(const std::string& text);

// The ways a guest can be sent to join, as the invite choices offer them.
enum class JoinRouteKind : int32_t { Online = 0, StudioNetwork = 1, Vpn = 2, PublicAddress = 3, ThisComputer = 4 };
struct JoinRoute {
    JoinRouteKind kind = JoinRouteKind::ThisComputer;
    std::string label;
    std::string link;  // empty for the Online route
    std::string explanation;
};
const char* JoinRouteWord(JoinRouteKind kind);
// A host of a local session: one route per reach entry, repeated kinds
// numbered ("Studio network 2"); nothing otherwise.
std::vector<JoinRoute> DrawJoinRouteChoices(bool hosts_local_session, const std::vector<ReachEntry>& reach);
// The Online route alone for a guest who joined over wss:// or https://.
std::vector<JoinRoute> InviteRoutes(bool hosts_local_session, const std::string& joined_address,
                                    const std::vector<ReachEntry>& reach);

// The join address to keep after the visible (redacted) field was edited:
// the stored one while the field still shows exactly its redacted form, so
// the secret in it survives edits that change nothing; else the new text.
std::string KeepUnredactedAddress(const std::string& edited, const std::string& stored);
