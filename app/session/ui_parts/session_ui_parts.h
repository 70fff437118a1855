#pragma once
// What the views of the session window share: the rectangles of drawn items
// as the automation snapshot writes them, lengths at the interface scale,
// and the entry points of the session bar and the session modals, which the
// strip across the top of the viewer draws. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include <imgui.h>

#include <nlohmann/json_fwd.hpp>

#include "session/session_summary.h"
#include "settings/interface_state_identity.h"

struct MainLoopState;
struct PlaybackOutlets;
struct SessionState;

namespace session_ui {

inline constexpr uint16_t kServerPort = 9000;

// A drawn item's screen rectangle; `valid` is false for an item not drawn.
struct Rect {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool valid = false;
};
Rect LastItemRect();
// [x1, y1, x2, y2], or null for an item not drawn.
nlohmann::json RectJson(const Rect& rect);
// A length at the interface scale (0 or less counts as 1), in whole pixels.
float Px(float length, float scale);
// Draws an icon centred at a point, `diameter` across, in `ink`.
using RoundIcon = std::function<void(ImDrawList* draw, ImVec2 centre, float diameter, ImU32 ink)>;
// An invisible square button `diameter` across: a disc in `fill` (in
// `hovered_fill` while hovered; a fully transparent colour draws no disc),
// then the icon in `ink`. True when clicked.
bool RoundIconButton(const char* id, float diameter, ImU32 fill, ImU32 hovered_fill, const RoundIcon& icon, ImU32 ink);
// Drawn in the current or the previous interface frame.
bool DrawnRecently(bool open, int frame);
// A session dialog's header: the title, the subtitle under it, a close button
// at the right when `with_close` (its rectangle in `close`), then the rule
// above the form. True when the close button was clicked.
bool DialogHeader(const char* title, const std::string& subtitle, float scale, bool with_close, Rect& close);

// The session modals: opened by a request in the next run of DrawModals,
// drawn every frame, their last output kept for the automation snapshot.
void RequestNewSession();
// The join and new-session dialogs' name and e-mail fields that still hold
// the old identity take the new one.
void ReplaceIdentityInSessionDialogs(const UserIdentity& before, const UserIdentity& after);
void RequestJoin();
// "Join a session" with its link filled in (a session of the sessions menu).
void RequestJoinAt(const std::string& link);
void DrawModals(SessionState& session, float ui_scale);
nlohmann::json NewSessionStateJson();
nlohmann::json JoinStateJson();

// The session bar over the rectangle given, with its dropdown; only while a
// session is active.
void ShowSessionBar(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets, float x, float y,
                    float width, float height);
void ForgetBar();  // not drawn in this frame
nlohmann::json SessionBarStateJson();
// The session's summary as the bar would draw it now (other views of the
// session, such as the Essential inspector, draw from it too).
SessionSummary SessionSummaryNow(const SessionState& session, float scale);
// When the session was first shown in this run (the window clock's seconds), -1 outside one.
double SessionStartedAt();
// "00:12:04": how long the session has run.
std::string SessionElapsedText();

}  // namespace session_ui
