#pragma once
// The people of a review session as every seat can see and act on them: the
// floating people list with each person's menu, the raised-hand notice,
// badges and confirmation, and the person actions they produce applied to
// the session. Main thread only.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/session/ui_parts/session_ui_parts.h"
#include "session/session_people_rules.h"
#include "session/session_summary.h"

struct ImDrawList;
struct ImVec2;
struct SessionState;
struct Participant;

inline constexpr const char* kPeoplePopup = "##session_people";
inline constexpr const char* kPersonMenuPopup = "##person_menu";

// This seat's microphone and hand: the flags change and the room hears it
// through a presence.
// Tells the room the local seat's presence now (name, hand, microphone).
void BroadcastLocalPresence(SessionState& session);
void SetLocalMuted(SessionState& session, bool muted);
void SetLocalHandRaised(SessionState& session, bool raised);
// The host answers a raised hand with not now: that seat is asked to lower it.
void AnswerRaisedHandNotNow(SessionState& session, const std::string& sender_id);
// Applies person actions in order; actions naming nobody are skipped.
void ApplyParticipantChanges(SessionState& session, const std::vector<ParticipantChange>& changes);

// The first raised hand the host has not answered: not the local seat, not
// the pilot. Empty sender id when none.

// Raised-hand controls. The badge registers its hit area for the frame and
// reports a click (opening the confirmation when asked to).
bool RaisedHandBadge(const std::string& sender_id, const std::string& name, const ImVec2& centre, float scale,
                     bool open_confirmation);
void OpenRaisedHandConfirm(const std::string& sender_id, const std::string& name);
void DrawRaisedHandConfirm(float scale, std::vector<ParticipantChange>& changes);
void DrawRaisedHandNotice(const WaitingHand& hand, const ImVec2& at, float width, float height, float scale,
                          std::vector<ParticipantChange>& changes);
// "raised_hand" of the bar's snapshot.
nlohmann::json RaisedHandUiJson();

// A seat's person menu inside an open popup: the chosen actions are
// appended, the entries and their rectangles returned.
struct PersonMenuDrawn {
    std::vector<PersonMenuItem> items;
    std::vector<session_ui::Rect> rects;
};
PersonMenuDrawn DrawSeatPersonMenu(const SessionState& session, const Participant& seat,
                                   std::vector<ParticipantChange>& changes);

// The people list, while its popup is open: placed under (or above) the
// anchor when it appears; applies what was chosen.
void ShowSessionPeople(SessionState& session, float scale, const session_ui::Rect& anchor, bool place_above);
// "people" of "session_ui"; null unless drawn in this or the previous frame.
nlohmann::json SessionPeopleStateJson(const SessionState& session);
