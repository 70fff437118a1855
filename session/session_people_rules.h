#pragma once
// What the people list, the person menu, the raised-hand controls and the
// chat view say and offer: person actions with their labels, the entries of
// a person's menu, role and footer lines, the drawing order of the rows, and
// how a chat text splits into plain runs and emoji. Pure.
#include <cstdint>
#include <string>
#include <vector>

enum class ParticipantChangeKind : int32_t {
    GiveControl = 0,
    RaiseHand = 1,
    LowerHand = 2,
    Mute = 3,
    Unmute = 4,
    AllowDecisions = 5,
    StopDecisions = 6,
    NotNow = 7,
};

// A person action chosen in a panel, for the seat with that sender id.
struct ParticipantChange {
    ParticipantChangeKind kind = ParticipantChangeKind::GiveControl;
    std::string sender_id;
};

// The name a seat is shown by: its own, or "Guest" when it gave none.
std::string SessionDisplayName(const std::string& name);
// The seat as a list names it: its display name, with " (you)" for this seat.
std::string ParticipantLabel(const std::string& name, bool local);
// "Pilot", "Decider", "Notes" for the role bits 1, 2, 4 set, joined by ", ";
// "Viewer" for none.
std::string RoleLabel(int32_t bits);
// A seat's role line in the online review's people list: the base ("Pilot ·
// in control", "Host", "Guest") alone for the host's own seat or a pilot with
// no other role; a guest who decides reads as its roles; else the base and
// its roles after " · ".
std::string ParticipantRoleLabel(const std::string& base, int32_t bits, bool host_own_seat);

// "Give Control", "Raise Hand", …; empty for a value outside the table.
const char* ParticipantChangeLabel(ParticipantChangeKind kind);

struct PersonMenuItem {
    ParticipantChangeKind kind = ParticipantChangeKind::GiveControl;
    bool enabled = false;
};

// The entries of a person's menu; `decision_right` is -1 when it does not
// apply, 0 when the person may not decide, 1 when they may.
std::vector<PersonMenuItem> PersonMenuItems(bool hosting, bool is_pilot, bool is_local, bool muted,
                                            bool local_hand_raised, int decision_right);
// Why a greyed "Give Control" is greyed.
const char* GiveControlRefusalTip(bool is_pilot);

std::string PeopleHeaderText(int count);  // "In the room · 3"
std::string PeopleFooterHint(bool hosting, bool any_decider);
std::string PersonRoleText(bool is_pilot, bool is_local, bool hosting, bool is_decider);
std::string NameWithHandUp(const std::string& name, bool hand_up);
std::string RaisesAHandText(const std::string& name);      // "Ann raises a hand"
std::string GiveControlQuestion(const std::string& name);  // "Give control to Ann?"
// A row's name in the session panel: "Guest" for no name, then " (you, host)"
// for the host's own seat or " (you)" for another own seat.
std::string PanelPersonLabel(const std::string& name, bool is_local, bool is_local_host);
// "2 notes · 1 drawing in this session"; negative counts read as 0.
std::string SessionCountsText(int notes, int drawings);
// "1 of the pilot's clips is not on this machine", "3 of … are …".
std::string MissingClipsText(int count);

// Drawing order: indices set in `first`, then those set only in `second`,
// then the rest, each pass ascending, below the shorter mask's length.
std::vector<int> OrderIndicesByMasks(const std::vector<bool>& first, const std::vector<bool>& second);

// The eight emoji of the chat, in catalogue order (":smile:", …).
const std::vector<std::string>& ChatEmojiCodes();

struct ChatTextSegment {
    bool is_emoji = false;
    std::string text;  // the emoji code, or a run of plain text
};
// Adds text to the last run when that is text, else starts a run; empty text adds nothing.
void AppendTextSegment(std::vector<ChatTextSegment>& segments, const std::string& text);
// Emoticons become emoji codes, then colon-framed usable codes become emoji
// segments; everything else stays text.
std::vector<ChatTextSegment> ChatTextSegments(const std::string& text, const std::vector<std::string>& usable);

// "Replying to @Ann: \"text\"".
std::string ReplyingToLabel(const std::string& name, const std::string& text);
