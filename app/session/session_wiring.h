#pragma once
// Joins the review session to the player's loop: the session client the
// message step reads, the pilot's sending and the follower's view after the
// panels, and the session's automation commands.
#include <vector>

#include "app/commands/command_entry.h"

struct SessionPlayer;
struct SessionState;

void ConnectSessionLinks(SessionState& session);
// The session's commands ("session-create", "session-join" and the others).
std::vector<CommandEntry> SessionCommands();

// What a seat that just arrived needs, or after this seat's opening presence
// (`skip_presence`) what the room needs of it: by role its presence, the
// playlist, the decisions, the shown item, frame and view; then always the
// paint rule and the relay page's pictures.
void SendSessionCatchUp(const SessionPlayer& player, bool skip_presence);
// Before the automation lines: the received messages and the link's changes.
void RunSessionLinkStep(const SessionPlayer& player);
// After the panels are drawn: the pilot's state goes out, a follower shows
// the pilot's view.
void RunSessionAfterPanels(const SessionPlayer& player);
// True while the pilot's grade and flips are shown over the row's own: the
// frame end then keeps the row's own look.
bool SessionPilotLookShown();
// At close: the session is left, so its seats hear "session ended".
void LeaveSessionAtClose(SessionState& session);
// Makes the session steps read the interface's and the window system's clocks.
void ConnectSession();
