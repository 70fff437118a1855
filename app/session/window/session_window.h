#pragma once
// The session window of the player: the strip across the top of the viewer
// ("Sessions ▼" outside a session, the session bar inside one), the
// session's dropdown, and the New review session and Join a session modals.
// Main thread only, once per interface frame.
#include <nlohmann/json_fwd.hpp>

struct MainLoopState;
struct PlaybackOutlets;
struct SessionState;

// Draws the strip over the viewer column that starts at `left_column_width`,
// then the session modals, whatever the strip shows.
void DrawTopSessionBar(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets, float left_column_width);
// The same work while the strip is switched off: sign-in, modals and chat.
void DrawSessionWindowsWithoutBar(SessionState& session, float ui_scale);
// The strip's content inside the current window (a copy of "Review Session").
void DrawReviewSessionBarCopy(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets);

// True while a popup of the session strip, its bar or the session modals
// is open (the sessions menu, the session's dropdown, the people list, New
// review session, Join a session, Invite people, the sign-in).
bool SessionPopupOpen();
// Its value as this frame's strip left it.
bool SessionPopupOpenThisFrame();

// The "session_ui" object of the automation snapshot: "bar", "create",
// "join", "invite", "people" and "chat", each null while not drawn in this
// or the previous interface frame.
nlohmann::json SessionUiSnapshotJson(const SessionState& session);
// The strip's rectangles for the automation snapshot.
nlohmann::json SessionBarNodeJson();
